-- The data version the schema of this release belongs to, written by "ostiv init" into a database
-- it creates without the sample data (which carries the same row).

INSERT INTO "tabVersion" ("DataType", "Version1", "Version2", "Version3") VALUES (1, 4, 2, 17);
