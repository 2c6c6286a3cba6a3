#ifndef OSTIVSHARED_OSTIVSHARED_H
#define OSTIVSHARED_OSTIVSHARED_H

// Everything a host application uses, in one include: #include <OstivShared/OstivShared.h>

#include "ostivshared_export.h"
#include "ostivshared_version.h"

#include "baseapplication.h"
#include "basedialog.h"
#include "comboboxex.h"
#include "crypto.h"
#include "databaseengine.h"
#include "dbmappers.h"
#include "documenttransfer.h"
#include "repository.h"
#include "repositoryhelpers.h"
#include "shareddatabasehelpers.h"
#include "sharedhelpers.h"

#include "baseentity.h"
#include "coefficiententity.h"
#include "currencyentity.h"
#include "documententity.h"
#include "employeeentity.h"
#include "expenseentity.h"
#include "extendeddocumententity.h"
#include "extendedorganizationentity.h"
#include "generalcoefficient5entity.h"
#include "generalcoefficient6entity.h"
#include "generalcoefficiententity.h"
#include "identityentity.h"
#include "normativeentity.h"
#include "normativeparameterentity.h"
#include "normativetreeentity.h"
#include "organizationentity.h"
#include "organizationtype.h"
#include "price5entity.h"
#include "price8entity.h"
#include "priceentity.h"
#include "privatecoefficient5entity.h"
#include "privatecoefficient6entity.h"
#include "privatecoefficiententity.h"
#include "regionentity.h"
#include "uniqueidentityentity.h"
#include "vatentity.h"
#include "versionentity.h"

#endif
