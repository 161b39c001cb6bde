// Scenes of the Configuration Errors window: a few errors whose details and
// field values are long, as validation of a data file moved from another
// machine gives them.

#include "Gallery.h"

#include "config/TvoDV.h"
#include "config/widgets/TUF_CfgErr.h"

namespace {

// The window goes before the validation it lists.
struct ErrorListStage {
    TvoDV validation;
    TUF_CfgErr window{nullptr, &validation};
};

const GalleryScene configErrors(QStringLiteral("config-errors"), [](GalleryStage &stage) -> QWidget * {
    auto &errors = stage.make<ErrorListStage>();
    TvoDV &validation = errors.validation;
    TUF_CfgErr &window = errors.window;
    const QString folder = QStringLiteral("/home/ana/Projects/Northbank Water Treatment Upgrade/Stage 2/Schedules");
    validation.AddCfgErr(QStringLiteral("S Curve Files"), QStringLiteral("Data Source File"),
                         QStringLiteral("The Data Source File cannot be found: it may have been deleted, moved or renamed."),
                         folder + QStringLiteral("/Northbank Stage 2 Schedule.xlsx"), 99, 1611, 0);
    validation.AddCfgErr(QStringLiteral("S Curve Files"), QStringLiteral("Output File"),
                         QStringLiteral("The Output File's folder cannot be found."),
                         folder + QStringLiteral("/Output/Northbank Stage 2 S Curves.xlsx"), 99, 1615, 0);
    validation.AddCfgErr(QStringLiteral("Data Source Filter"), QStringLiteral("ID [2] Filter Row"),
                         QStringLiteral("The ID [2] Filter Row is the same as the ID [1] Filter Row."),
                         QStringLiteral("C Contains Civil & Structural Works"), 224, 1708, 2);
    validation.RefillCfgErrView();
    window.UpdateCountAndColumns();
    return &window;
});

} // namespace
