// A normative base: its section tree, normatives, prices, coefficients and parameters.

#include "cli.h"

#include "entitytable.h"
#include <OstivShared/generalcoefficient5entity.h>
#include <OstivShared/generalcoefficient6entity.h>
#include <OstivShared/normativeentity.h>
#include <OstivShared/normativeparameterentity.h>
#include <OstivShared/normativetreeentity.h>
#include <OstivShared/priceentity.h>
#include <OstivShared/privatecoefficient5entity.h>
#include <OstivShared/privatecoefficient6entity.h>
#include <OstivShared/repository.h>

namespace {
// Shows one part of a numbered normative base, whose tables are named geo<N>_base1 to
// geo<N>_base6. baseReport first parses the base number (0 to 255) and the name of the part. It
// then checks the table or tables that part reads, and adds one table to the report, or two for
// coefficients. The --parent, --nd and --index options are shared by all parts; each part reads
// only those it needs, through intOption, which falls back to 0 when an option is absent.
const auto ParentOption = QStringLiteral("parent");
const auto NdOption = QStringLiteral("nd");
const auto IndexOption = QStringLiteral("index");

// For example, base 3 and kind 2 give "geo3_base2"; the cast to int makes arg format the base as a
// number.
QString tableOf(unsigned char base, int kind)
{
    return QStringLiteral("geo%1_base%2").arg(int(base)).arg(kind);
}

Report baseReport(Context &context)
{
    bool ok = false;
    // Text that is not an integer, such as "x", fails ok; "300" parses but falls outside 0 to 255,
    // so both end in a usage error.
    const int number = context.argument(0, QStringLiteral("the base number")).toInt(&ok);
    if (!ok || number < 0 || number > 255)
        usageError(QStringLiteral("a base number is 0 to 255, not \"%1\"").arg(context.argument(0, QString())));
    // The range check above means the cast loses nothing.
    const auto base = static_cast<unsigned char>(number);
    const QString what = context.argument(1,
                                          QStringLiteral("what to show (tree, normatives, prices, coefficients, "
                                                         "parameters, values or table86)"));
    Repository *repository = context.repository();
    Report report;

    if (what == QLatin1String("tree")) {
        context.requireTable(tableOf(base, 1));
        // With --parent only the children of that node are read; otherwise the whole tree is read.
        const QList<NormativeTreeEntity *> nodes = context.parser().isSet(ParentOption)
            ? context.read(repository->getNormativeTreeEntities(base, context.intOption(ParentOption, 0)))
            : context.read(repository->getAllNormativeTreeEntities(base));
        report.addTable(QStringLiteral("tree"), QStringLiteral("Section tree"), takeTable(nodes));
    } else if (what == QLatin1String("normatives")) {
        context.requireTable(tableOf(base, 2));
        report.addTable(QStringLiteral("normatives"), QStringLiteral("Normatives"),
                        takeTable(context.read(repository->getNormativeEntities(base))));
    } else if (what == QLatin1String("prices")) {
        context.requireTable(tableOf(base, 3));
        report.addTable(QStringLiteral("prices"), QStringLiteral("Prices"),
                        takeTable(context.read(repository->getPrices(base, context.intOption(NdOption, 0), true))));
    } else if (what == QLatin1String("table86")) {
        // Only base 3 has this part; it reads from that base's price table, geo3_base3.
        if (base != 3)
            usageError(QStringLiteral("table86 belongs to base 3"));
        context.requireTable(tableOf(base, 3));
        report.addTable(QStringLiteral("prices"), QStringLiteral("Prices of table 86"),
                        takeTable(context.read(repository->get_prices_geo3_t86())));
    } else if (what == QLatin1String("coefficients")) {
        // Base 6 keeps general coefficients shaped like normatives and private ones of its own shape;
        // base 5 adds two amounts to its private ones.
        context.requireTable(tableOf(base, 5));
        context.requireTable(tableOf(base, 4));
        // Read for every base, but base 6 selects its private coefficients by --nd instead.
        const int parent = context.intOption(ParentOption, 0);
        if (base == 6) {
            report.addTable(QStringLiteral("general"), QStringLiteral("General coefficients"),
                            takeTable(context.read(repository->getGeneralCoefficients6())));
            report.addTable(
                QStringLiteral("private"), QStringLiteral("Private coefficients"),
                takeTable(context.read(repository->getPrivateCoefficients6(context.intOption(NdOption, 0)))));
        } else {
            report.addTable(QStringLiteral("general"), QStringLiteral("General coefficients"),
                            takeTable(context.read(repository->getGeneralCoefficients(base, true))));
            // Base 5 uses its own private-coefficient reader with the parent; all other bases
            // except 6 use the general one.
            report.addTable(QStringLiteral("private"), QStringLiteral("Private coefficients"),
                            base == 5
                                ? takeTable(context.read(repository->getPrivateCoefficients5(parent)))
                                : takeTable(context.read(repository->getPrivateCoefficients(base, parent, true))));
        }
    } else if (what == QLatin1String("parameters")) {
        context.requireTable(tableOf(base, 6));
        report.addTable(QStringLiteral("parameters"), QStringLiteral("Parameters"),
                        takeTable(context.read(repository->getNormativeParameters(base))));
    } else if (what == QLatin1String("values")) {
        // Both options must be set explicitly, since intOption would silently turn a missing one
        // into 0.
        if (!context.parser().isSet(NdOption) || !context.parser().isSet(IndexOption))
            usageError(QStringLiteral("values needs --nd and --index"));
        const int index = context.intOption(IndexOption, 0);
        // For example, --index 2 selects column par2v; 0 and 5 are refused.
        if (index < 1 || index > 4)
            usageError(QStringLiteral("--index is 1 to 4 (the price columns par1v to par4v)"));
        context.requireTable(tableOf(base, 3));
        Table table({{QStringLiteral("value"), QStringLiteral("Value")}});
        // Each distinct value becomes one row of a single-column table.
        for (const QString &value :
             context.read(repository->getNormativeParameterValues(base, context.intOption(NdOption, 0), index)))
            table.addRow({value});
        report.addTable(QStringLiteral("values"), QStringLiteral("Parameter values"), table);
    } else {
        // Any other part name, including a misspelt one, ends in a usage error that points to the
        // help.
        usageError(QStringLiteral("unknown part of a base \"%1\" (see ostiv base --help)").arg(what));
    }
    return report;
}
} // namespace

// The single "base" command, with its three options and baseReport as the handler.
QList<Command> normativeBaseCommands()
{
    return {
        {QStringLiteral("base"), QStringLiteral("NUMBER tree|normatives|prices|coefficients|parameters|values|table86"),
         QStringLiteral("Show a part of the normative base NUMBER (its tables are geo<NUMBER>_base1 to _base6):\n"
                        "  tree          the section tree (--parent P: the children of node P)\n"
                        "  normatives    the normatives\n"
                        "  prices        the price rows (--nd N: of one nd key)\n"
                        "  coefficients  the general and private coefficients (--parent P, or --nd N for base 6)\n"
                        "  parameters    the named parameters of the base\n"
                        "  values        the distinct values of price column par<I>v among the rows of an nd key\n"
                        "                (--nd N --index I)\n"
                        "  table86       the prices of base 3 from table 86"),
         [](QCommandLineParser &parser) {
             parser.addOptions({
                 {ParentOption, QStringLiteral("A parent node or row."), QStringLiteral("key")},
                 {NdOption, QStringLiteral("An nd key."), QStringLiteral("key")},
                 {IndexOption, QStringLiteral("A parameter index, 1 to 4."), QStringLiteral("index")},
             });
         },
         baseReport},
    };
}
