// Scenes of the four browse dialogs: each with a list of some length, one
// nearly empty, Browse Field with sample columns (Excel) and with the
// Microsoft Project filter.

#include "Gallery.h"

#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "dialogs/TUF_BrowseFile.h"
#include "dialogs/TUF_BrowseFld.h"
#include "dialogs/TUF_BrowseVal.h"
#include "dialogs/TUF_BrowseWS.h"
#include "dialogs/TvoColumnList.h"
#include "msproject/TvoMP.h"

#include <QComboBox>

namespace {

// Replaces the global SDs with a list of one new, active definition, so a scene does not inherit
// entries from a scene made before it. The reference points into SDs and dangles once SDs is
// replaced again; callers use it within their own scene and do not keep it.
TvoSD &freshDefinition()
{
    SDs = std::make_unique<TvoSDs>();
    // A definition has to be active before the next line, which dereferences activeItem() without
    // a check.
    SDs->setActiveSD(SDs->AddDefinition());
    return *SDs->activeItem();
}

// Builds a new global DF with four listed files, then sets the dialog up over it. The flag changes
// only the path the dialog starts with.
QWidget *browseFile(GalleryStage &stage, bool invalidSelected)
{
    DF = std::make_unique<TvoDF>();
    // Each path is paired with the validity stored for it; only the second is invalid. The last
    // one holds markup characters, so a view that took it for rich text would show Plan in bold
    // and drop the tags.
    const std::pair<const char *, bool> paths[] = {
        {"/home/ana/Projects/Northbank/Northbank Upgrade.zave", true},
        {"/home/ana/Projects/Northbank/Schedule notes.txt", false},
        {"/home/ana/Projects/Southgate Reservoir/Southgate Reservoir Renewal - Stage 2.zave", true},
        {"/home/ana/Desktop/Copy of <b>Plan</b>.zave", true},
    };
    DF->setFL_Count(4);
    // DF counts its entries from 1 and the array from 0, so entry 2 takes paths[1]. The 4 here,
    // the 4 above and the length of the array must change together.
    for (int j = 1; j <= 4; ++j) {
        DF->setDFL_DPFE(j, QString::fromUtf8(paths[j - 1].first));
        DF->setDFL_Valid(j, paths[j - 1].second);
    }
    auto &dialog = stage.make<TUF_BrowseFile>();
    // paths[1] is the one entry marked invalid above; otherwise the dialog is given a null path.
    dialog.setDPFE(invalidSelected ? QString::fromUtf8(paths[1].first) : QString());
    dialog.SetupBrowseFile();
    return &dialog;
}

const GalleryScene fileScene(QStringLiteral("browse-file"), [](GalleryStage &stage) { return browseFile(stage, false); });
const GalleryScene fileInvalidScene(QStringLiteral("browse-file-invalid-selected"),
                                    [](GalleryStage &stage) { return browseFile(stage, true); });

// Stores the names as worksheet list 2 of a fresh definition before the dialog is set up.
QWidget *browseWS(GalleryStage &stage, const QStringList &names)
{
    TvoSD &definition = freshDefinition();
    definition.setWSL_Count(2, static_cast<int>(names.size()));
    // Entries count from 1 and the string list from 0: with six names the last pass stores
    // names.at(5) as entry 6.
    for (int i = 1; i <= names.size(); ++i)
        definition.setWSL_WS(2, i, names.at(i - 1));
    auto &dialog = stage.make<TUF_BrowseWS>();
    // Differs only in case from the second of the six names in the longer scene, and matches
    // nothing in the scene whose list is just Sheet1.
    dialog.setWS(QStringLiteral("task summary"));
    dialog.SetupBrowseWS(QStringLiteral("Template File"), QStringLiteral("Task Summary Worksheet"), 2, 3);
    return &dialog;
}

const GalleryScene wsScene(QStringLiteral("browse-ws"), [](GalleryStage &stage) {
    return browseWS(stage, {QStringLiteral("Project Summary"), QStringLiteral("Task Summary"),
                            QStringLiteral("Baseline Summary"), QStringLiteral("Target Summary"),
                            QStringLiteral("Chart Data"), QStringLiteral("S Curve (Man Hours)")});
});
const GalleryScene wsSingleScene(QStringLiteral("browse-ws-single"),
                                 [](GalleryStage &stage) { return browseWS(stage, {QStringLiteral("Sheet1")}); });

const GalleryScene valScene(QStringLiteral("browse-val"), [](GalleryStage &stage) -> QWidget * {
    TvoSD &definition = freshDefinition();
    const QStringList values{QStringLiteral("Engineering"), QStringLiteral("Procurement"),
                             QStringLiteral("Construction"), QStringLiteral("Commissioning"),
                             QStringLiteral("Civil & Structural Works (Inlet)")};
    definition.setVL_Count(1);
    definition.setVL_TaskFldValCount(1, static_cast<int>(values.size()));
    // Adds up the counts given to the values, so the total agrees with them: 10, 17, 24, 31 and 38
    // make 120.
    int tasks = 0;
    for (int j = 1; j <= values.size(); ++j) {
        definition.setVL_TaskFldValue(1, j, values.at(j - 1));
        definition.setVL_TaskFldValTaskCount(1, j, 7 * j + 3);
        tasks += 7 * j + 3;
    }
    definition.setVL_TaskCount(tasks);
    auto &dialog = stage.make<TUF_BrowseVal>();
    // The third value in lower case, so finding it in the list takes a comparison that ignores
    // case.
    dialog.setTaskFldValue(QStringLiteral("construction"));
    dialog.LoadBrowseVal(1);
    return &dialog;
});

const GalleryScene fldExcelScene(QStringLiteral("browse-fld-excel-samples"), [](GalleryStage &stage) -> QWidget * {
    // Five samples a column while the columns are filled and the dialog is set up; the hook at the
    // end lowers the setting to 3. UP must already exist, as this scene does not make it.
    UP->setImportTaskFldValueCount(5);
    TvoSD &definition = freshDefinition();
    const char *headers[] = {"Task ID", "Task Name", "Baseline Start", "Baseline Finish", "Man Hours", "Cost"};
    definition.setFL_Count(6);
    for (int i = 1; i <= 6; ++i) {
        // Columns are named by letter: i = 1 gives A and i = 6 gives F.
        definition.setFL_TaskFld(i, QString(QChar(u'A' + i - 1)));
        definition.setFL_TaskFldDesc(i, QString::fromLatin1(headers[i - 1]));
        // A number tells its column and row, so a misplaced sample shows: column 3, row 2 holds
        // 3002. Column 2 holds text instead, from Inlet works 1 to Inlet works 5.
        for (int j = 1; j <= 5; ++j)
            definition.setFL_TaskFldValue(i, j, i == 2 ? QStringLiteral("Inlet works %1").arg(j)
                                                       : QString::number(1000 * i + j));
    }
    auto &dialog = stage.make<TUF_BrowseFld>();
    // Column B, headed Task Name, in lower case.
    dialog.setTaskFld(QStringLiteral("b"));
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Map Task Field: Task Name"), 1,
                          QStringLiteral("Task Name Task Field"), TUF_BrowseFld::DataSourceXL, false);
    // Captures nothing, since UP is global. UP keeps the 3 after this scene.
    stage.beforePicture = [] { UP->setImportTaskFldValueCount(3); };
    return &dialog;
});

const GalleryScene fldProjectScene(QStringLiteral("browse-fld-project-filter"), [](GalleryStage &stage) -> QWidget * {
    TvoSD &definition = freshDefinition();
    // One string serves as the definition's source path and as MP's TaskFldListPath below, so both
    // name the same file.
    const QString schedule = QStringLiteral("/home/ana/Projects/Northbank/Northbank.xml");
    definition.SCF->setDataSourceType(TvoSCF::DataSourceMP);
    definition.SCF->setDSF_DrivePathFilenameExtnMP(schedule);
    MP = std::make_unique<TvoMP>();
    // The order matters: a field's place here, counted from 1, is the number the tables' look-ups
    // refer to.
    const struct {
        const char *name, *description, *sample;
        TMPtft type;
    } fields[] = {{"ID", "Task ID", "1", tftNumber},
                  {"Name", "Task Name", "Engineering", tftText},
                  {"Start", "Start date of the task", "03/06/2024", tftDate},
                  {"Finish", "Finish date of the task", "28/06/2024", tftDate},
                  {"Duration", "Working time of the task", "20 days", tftDuration},
                  {"Cost", "Total scheduled cost", "12,500.00", tftCurrency},
                  {"Text1", "Custom text field 1", "AREA-100", tftText}};
    const int count = static_cast<int>(std::size(fields));
    MP->setMP_TaskFldCount(count);
    for (int f = 1; f <= count; ++f) {
        MP->setMP_TaskFld(f, QString::fromLatin1(fields[f - 1].name));
        MP->setMP_TaskFldDesc(f, QString::fromLatin1(fields[f - 1].description));
        MP->setMP_TaskFldDataType(f, fields[f - 1].type);
        MP->setMP_TaskFldValue(f, 1, QString::fromLatin1(fields[f - 1].sample));
    }
    MP->setMP_TableCount(2);
    MP->setMP_Table(1, QStringLiteral("Entry"));
    MP->setMP_Table_TaskFldCount(1, 4);
    const char *entry[] = {"ID", "Task Name", "Duration", "Start"};
    // Field numbers for the names in entry, pair by pair: Duration is field 5 and Start field 3.
    // The table's own name may differ from the field's, as Task Name stands for field 2, Name.
    // Moving a row in fields means renumbering these.
    const int lookUp[] = {1, 2, 5, 3};
    for (int i = 1; i <= 4; ++i) {
        MP->setMP_Table_TaskFldName(1, i, QString::fromLatin1(entry[i - 1]));
        MP->setMP_Table_LookUp(1, i, lookUp[i - 1]);
    }
    MP->setMP_Table(2, QStringLiteral("Cost"));
    MP->setMP_Table_TaskFldCount(2, 1);
    MP->setMP_Table_TaskFldName(2, 1, QStringLiteral("Total Cost"));
    // Field 6 is Cost, listed in this table as Total Cost.
    MP->setMP_Table_LookUp(2, 1, 6);
    MP->TaskFldListPath = schedule;
    auto &dialog = stage.make<TUF_BrowseFld>();
    dialog.setTaskFld(QStringLiteral("name"));
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2, QStringLiteral("ID [1] Task Field"),
                          TUF_BrowseFld::DataSourceMP, true);
    // Comes after the setup because a QComboBox cannot select a row it does not hold yet.
    dialog.filterList()->setCurrentIndex(1); // Table: Entry
    return &dialog;
});

} // namespace
