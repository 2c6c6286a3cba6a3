#ifndef OSTIV_OSTIVAPPLICATION_H
#define OSTIV_OSTIVAPPLICATION_H

#include <OstivShared/baseapplication.h>

/** The sample host's application object: its resources are in "../share/ostiv" beside its folder. */
class OstivApplication : public BaseApplication
{
public:
    OstivApplication(int &argc, char **argv);
    QString getResourceDir() override;
};

#endif
