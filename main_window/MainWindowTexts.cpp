#include "main_window/MainWindowTexts.h"

#include "base/TextFormat.h"
#include "config/TvoDV.h"
#include "controls/TvoGrid.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QWidget>

namespace MainWindowTexts {

namespace {

using F = Framing;
using A = HintArgs;

// The hint line joiner of the program's hints.
const QString lineBreak = QStringLiteral("\r\n");

std::vector<ControlText> makeTable()
{
    return {
        // Tool bar.
        {"TBtn_File_New", 39, F::Spaced, {1828, 1829}},
        {"TBtn_File_Open", 40, F::Spaced, {1830, 1831}},
        {"TBtn_File_Save", 41, F::Spaced, {1832, 1833}},
        {"TBtn_Edit_Cut", 42, F::Spaced, {1834, 1835}},
        {"TBtn_Edit_Copy", 43, F::Spaced, {1836, 1837}},
        {"TBtn_Edit_Paste", 44, F::Spaced, {1838, 1839}},
        {"TBtn_Edit_Undo", 45, F::Spaced, {1840, 1841}},
        {"TBtn_ShowHints", 46, F::Spaced, {1842}},
        // Menus.
        {"MT_File", 47, F::None, {}},
        {"MI_File_OpenSDF", 48, F::None, {}},
        {"MI_File_New", 49, F::None, {}},
        {"MI_File_Open", 50, F::None, {}},
        {"MI_File_Save", 51, F::None, {}},
        {"MI_File_SaveAs", 52, F::None, {}},
        {"MI_File_Close", 53, F::None, {}},
        {"MI_File_Exit", 54, F::None, {}},
        {"MT_Edit", 55, F::None, {}},
        {"MI_Edit_Cut", 56, F::None, {}},
        {"MI_Edit_Copy", 57, F::None, {}},
        {"MI_Edit_Paste", 58, F::None, {}},
        {"MI_Edit_Undo", 59, F::None, {}},
        {"MT_Tools", 60, F::None, {}},
        {"MI_Tools_Options", 61, F::None, {}},
        {"MI_Tools_CreateTF", 62, F::None, {}},
        {"MT_Help", 66, F::None, {}},
        {"MI_Help_Tutorial", 67, F::None, {}},
        {"MI_Help_UserManual", 68, F::None, {}},
        {"MI_Help_WhitePaper", 69, F::None, {}},
        {"MI_Help_About", 70, F::None, {}},
        {"MI_MRU_Purge", 71, F::None, {}},
        {"MI_MRU_Reset", 72, F::None, {}},
        // Definitions panel.
        {"HC_SDs", 73, F::Spaced, {}},
        {"BBtn_SDs_Add", 74, F::Spaced, {1843}},
        {"BBtn_SDs_Rename", 75, F::Spaced, {1844, 1845}},
        {"BBtn_SDs_Delete", 76, F::Spaced, {1846}},
        {"BBtn_SDs_Copy", 77, F::Spaced, {1847}},
        {"BBtn_SDs_MoveUp", 78, F::Spaced, {1848}},
        {"BBtn_SDs_MoveDown", 79, F::Spaced, {1849}},
        // Tabs.
        {"TS_PD", 80, F::Spaced, {}},
        {"TS_SCF", 99, F::Spaced, {}},
        {"TS_SCO", 133, F::Spaced, {}},
        {"TS_DSM", 214, F::Spaced, {}},
        {"TS_DSF", 224, F::Spaced, {}},
        // Home.
        {"Pnl_PD_T", 81, F::Heading, {}},
        {"Lbl_PD_ProjectTitle", 82, F::Spaced, {}},
        {"Lbl_PD_ProjectNumber", 83, F::Spaced, {}},
        {"Lbl_PD_ProjectClient", 84, F::Spaced, {}},
        {"TB_PD_ProjectTitle", 0, F::None, {1850, 1851}, A::MaxLength, 255},
        {"TB_PD_ProjectNumber", 0, F::None, {1852, 1853}, A::MaxLength, 255},
        {"TB_PD_ProjectClient", 0, F::None, {1854, 1855}, A::MaxLength, 255},
        {"Pnl_PD_M", 85, F::Heading, {}},
        {"Lbl_PD_DSF_DrivePathFileNameExtn", 86, F::Spaced, {}},
        {"BBtn_PD_DSF_DrivePathFileNameExtn_Open", 87, F::None, {1856}},
        {"Lbl_PD_TF_DrivePathFileNameExtn", 88, F::Spaced, {}},
        {"BBtn_PD_TF_DrivePathFileNameExtn_Open", 89, F::None, {1857}},
        {"Lbl_PD_OF_DrivePathFileNameExtn", 90, F::Spaced, {}},
        {"BBtn_PD_OF_DrivePathFileNameExtn_Open", 91, F::None, {1858}},
        {"Pnl_PD_B", 92, F::Heading, {}},
        {"Lbl_PD_DataOptions", 93, F::Spaced, {}},
        {"Lbl_PD_QtyOptions", 94, F::Spaced, {}},
        {"Lbl_PD_FilterDetails", 95, F::Spaced, {}},
        {"Lbl_PD_CutOffDate", 96, F::Spaced, {}},
        {"DTP_PD_CutOffDate", 0, F::None, {1859}},
        {"BBtn_PD_PreviewCOD", 97, F::Spaced, {1860, 1861}},
        {"Lbl_PD_Note", 98, F::Spaced, {}},
        // S Curve Files.
        {"Pnl_SCF_DSF", 100, F::Heading, {}},
        {"Lbl_SCF_DSF_Type", 101, F::Spaced, {}},
        {"DDL_SCF_DSF_Type", 0, F::None, {1862}},
        {"Lbl_SCF_DSF_DrivePathFileNameExtn", 104, F::Spaced, {}},
        {"BBtn_SCF_DSF_DrivePathFileNameExtn_Browse", 105, F::None, {1864}},
        {"BBtn_SCF_DSF_DrivePathFileNameExtn_Open", 106, F::None, {1865}},
        {"Lbl_SCF_DSF_OpenPassword", 107, F::Spaced, {}},
        {"TB_SCF_DSF_OpenPassword", 0, F::None, {1866, 1867}, A::MaxLength, 255},
        {"Lbl_SCF_DSF_TaskWS", 108, F::Spaced, {}},
        {"TB_SCF_DSF_TaskWS", 0, F::None, {1868, 1869, 1870}, A::MaxLength, 31},
        {"BBtn_SCF_DSF_TaskWS_Browse", 109, F::None, {1871}},
        {"Lbl_SCF_DSF_THR", 110, F::Spaced, {}},
        {"TB_SCF_DSF_THR", 0, F::None, {1872, 1873, 1874, 1875}, A::ExcelRowRanges, 7},
        {"Pnl_SCF_TF", 111, F::Heading, {}},
        {"Lbl_SCF_TF_DrivePathFileNameExtn", 112, F::Spaced, {}},
        {"BBtn_SCF_TF_DrivePathFileNameExtn_Default", 113, F::None, {}},
        {"BBtn_SCF_TF_DrivePathFileNameExtn_Browse", 114, F::None, {1878}},
        {"BBtn_SCF_TF_DrivePathFileNameExtn_Open", 115, F::None, {1879}},
        {"Lbl_SCF_TF_OpenPassword", 116, F::Spaced, {}},
        {"TB_SCF_TF_OpenPassword", 0, F::None, {1880, 1881}, A::MaxLength, 255},
        {"Lbl_SCF_TF_ProjectSummaryWS", 117, F::Spaced, {}},
        {"TB_SCF_TF_ProjectSummaryWS", 0, F::None, {1882, 1883, 1884}, A::MaxLength, 31},
        {"BBtn_SCF_TF_ProjectSummaryWS_Browse", 118, F::None, {1885}},
        {"Lbl_SCF_TF_TaskSummaryWS", 119, F::Spaced, {}},
        {"TB_SCF_TF_TaskSummaryWS", 0, F::None, {1886, 1887, 1888}, A::MaxLength, 31},
        {"BBtn_SCF_TF_TaskSummaryWS_Browse", 120, F::None, {1889}},
        {"Lbl_SCF_TF_BaselineSummaryWS", 121, F::Spaced, {}},
        {"TB_SCF_TF_BaselineSummaryWS", 0, F::None, {1890, 1891, 1892}, A::MaxLength, 31},
        {"BBtn_SCF_TF_BaselineSummaryWS_Browse", 122, F::None, {1893}},
        {"Lbl_SCF_TF_TargetSummaryWS", 123, F::Spaced, {}},
        {"TB_SCF_TF_TargetSummaryWS", 0, F::None, {1894, 1895, 1896}, A::MaxLength, 31},
        {"BBtn_SCF_TF_TargetSummaryWS_Browse", 124, F::None, {1897}},
        {"Lbl_SCF_TF_ChartDataWS", 125, F::Spaced, {}},
        {"TB_SCF_TF_ChartDataWS", 0, F::None, {1898, 1899, 1900}, A::MaxLength, 31},
        {"BBtn_SCF_TF_ChartDataWS_Browse", 126, F::None, {1901}},
        {"Pnl_SCF_OF", 127, F::Heading, {}},
        {"Lbl_SCF_OF_DrivePathFileNameExtn", 128, F::Spaced, {}},
        {"BBtn_SCF_OF_DrivePathFileNameExtn_Default", 129, F::None, {}},
        {"BBtn_SCF_OF_DrivePathFileNameExtn_Browse", 130, F::None, {1904}},
        {"BBtn_SCF_OF_DrivePathFileNameExtn_Open", 131, F::None, {1905}},
        {"Lbl_SCF_Note", 132, F::Spaced, {}},
        // The path boxes and Default buttons take their hints when the tab
        // is validated; their maximum lengths are set here all the same.
        {"TB_SCF_DSF_DrivePathFileNameExtn", 0, F::None, {}, A::MaxLength, 260},
        {"TB_SCF_TF_DrivePathFileNameExtn", 0, F::None, {}, A::MaxLength, 260},
        {"TB_SCF_OF_DrivePathFileNameExtn", 0, F::None, {}, A::MaxLength, 260},
        // S Curve Options.
        {"Pnl_SCO_SCO", 134, F::Heading, {}},
        {"CB_SCO_GenerateBL", 135, F::Spaced, {1906, 1907}},
        {"CB_SCO_GenerateEarlyBL", 136, F::Spaced, {1908, 1909}},
        {"CB_SCO_GenerateLateBL", 137, F::Spaced, {1910, 1911}},
        {"CB_SCO_GenerateACT", 138, F::Spaced, {1912, 1913}},
        {"CB_SCO_GenerateTGT", 139, F::Spaced, {1914, 1915}},
        {"CB_SCO_GenerateEarlyTGT", 140, F::Spaced, {1916, 1917}},
        {"CB_SCO_GenerateLateTGT", 141, F::Spaced, {1918, 1919}},
        {"CB_SCO_GeneratePSC", 142, F::Spaced, {1920, 1921}},
        {"CB_SCO_GeneratePHG", 143, F::Spaced, {1922, 1923}},
        {"CB_SCO_GenerateTPD", 144, F::Spaced, {1924, 1925}},
        {"Lbl_SCO_CutOffDate", 145, F::Spaced, {}},
        {"DTP_SCO_CutOffDate", 0, F::None, {1926}},
        {"BBtn_SCO_PreviewCOD", 146, F::Spaced, {1927, 1928}},
        {"Lbl_SCO_CutOffDate_Note1", 147, F::Spaced, {}},
        {"Lbl_SCO_CutOffDate_Note2", 148, F::Spaced, {}},
        {"Lbl_SCO_CutOffDate_Note3", 149, F::Spaced, {}},
        {"Pnl_SCO_QAO", 174, F::Heading, {}},
        {"CB_SCO_GraphMH", 175, F::Spaced, {1935, 1936}},
        {"Lbl_SCO_MHQty", 176, F::Spaced, {}},
        {"DDL_SCO_MHQty", 0, F::None, {1937}},
        {"Lbl_SCO_MHPPPD", 179, F::Spaced, {}},
        {"TB_SCO_MHPPPD", 0, F::None, {1938}},
        {"CB_SCO_GraphCost", 180, F::Spaced, {1939, 1940}},
        {"Lbl_SCO_CostQty", 181, F::Spaced, {}},
        {"DDL_SCO_CostQty", 0, F::None, {1941}},
        {"Pnl_SCO_SCP_Preview", 184, F::Heading, {}},
        {"Lbl_SCO_SCP_XAxis", 189, F::Spaced, {}},
        {"Lbl_SCO_Legend_SC", 194, F::Spaced, {}},
        {"Lbl_SCO_Legend_BL_SC", 195, F::Spaced, {}},
        {"Lbl_SCO_Legend_ACT_SC", 196, F::Spaced, {}},
        {"Lbl_SCO_Legend_TGT_SC", 197, F::Spaced, {}},
        {"Lbl_SCO_Legend_COD_SC", 198, F::Spaced, {}},
        {"Pnl_SCO_HGP_Preview", 199, F::Heading, {}},
        {"Lbl_SCO_HGP_XAxis", 204, F::Spaced, {}},
        {"Lbl_SCO_Legend_HG", 209, F::Spaced, {}},
        {"Lbl_SCO_Legend_BL_HG", 210, F::Spaced, {}},
        {"Lbl_SCO_Legend_ACT_HG", 211, F::Spaced, {}},
        {"Lbl_SCO_Legend_TGT_HG", 212, F::Spaced, {}},
        {"Lbl_SCO_Legend_COD_HG", 213, F::Spaced, {}},
        // Data Source Map.
        {"Pnl_DSM_T", 215, F::Heading, {}},
        {"BBtn_DSM_TaskFld_Browse", 0, F::None, {1942}},
        {"SBtn_DSM_AutoSize", 220, F::Spaced, {1943}},
        {"BBtn_DSM_UpdateTaskFldDesc", 221, F::Spaced, {1944, 1945}},
        {"BBtn_DSM_Default", 222, F::Spaced, {1946, 1947}},
        {"Lbl_DSM_Note", 223, F::Spaced, {}},
        // Data Source Filter.
        {"Pnl_DSF_T", 225, F::Heading, {}},
        {"DDL_DSF_AndFlag", 0, F::None, {1948}},
        {"BBtn_DSF_TaskFld_Browse", 234, F::None, {1949}},
        {"DDL_DSF_FilterOperator", 0, F::None, {1950}},
        {"BBtn_DSF_TaskFldValue_Browse", 235, F::None, {1951}},
        {"SBtn_DSF_Enable", 236, F::Spaced, {1952}},
        {"BBtn_DSF_Insert", 237, F::Spaced, {1953, 1954}},
        {"BBtn_DSF_Delete", 238, F::Spaced, {1955, 1956}},
        {"BBtn_DSF_MoveUp", 239, F::Spaced, {1957, 1958}},
        {"BBtn_DSF_MoveDown", 240, F::Spaced, {1959, 1960}},
        {"BBtn_DSF_Refresh", 241, F::Spaced, {1961, 1962}},
        {"BBtn_DSF_Clear", 242, F::Spaced, {1963, 1964}},
        {"SBtn_DSF_AutoSize", 243, F::Spaced, {1965}},
        {"BBtn_DSF_UpdateTaskFldDesc", 244, F::Spaced, {1966, 1967}},
        {"BBtn_DSF_Preview", 245, F::Spaced, {1968, 1969}},
        {"Lbl_DSF_Note1", 246, F::Spaced, {}},
        {"Lbl_DSF_Note2", 247, F::Spaced, {}},
        // Bottom buttons.
        {"BBtn_Validate", 248, F::Spaced, {1970, 1971}},
        {"BBtn_Preview", 249, F::Spaced, {1972, 1973}},
        {"BBtn_Process", 250, F::Spaced, {1974, 1975}},
    };
}

struct DropDownItems {
    const char *control;
    std::vector<int> itemIds;
};

const DropDownItems dropDowns[] = {
    {"DDL_SCO_MHQty", {177, 178}},
    {"DDL_SCO_CostQty", {182, 183}},
    {"DDL_DSF_AndFlag", {1596, 232, 233}},
    {"DDL_DSF_FilterOperator",
     {1596, 1720, 1721, 1722, 1723, 1724, 1725, 1726, 1727, 1728, 1729, 1730, 1731, 1732, 1733}},
};

struct GridHeadings {
    const char *control;
    int homeId;
    std::vector<int> headingIds; // the last heading stays empty
};

const GridHeadings gridHeadings[] = {
    {"SG_DSM", 216, {217, 218}},
    {"SG_DSF", 226, {227, 228, 229, 230, 231}},
};

QString hintLine(const ControlText &row, size_t index)
{
    const QString text = uiText(row.hintIds[index]);
    switch (row.hintArgs) {
    case HintArgs::None:
        return text;
    case HintArgs::MaxLength:
        return text.contains(QLatin1String("%d")) ? formatText(text, row.maxLength) : text;
    case HintArgs::ExcelRowRanges:
        if (index == 2)
            return formatText(text, QStringLiteral(".xls"), 1, 65535);
        if (index == 3)
            return formatText(text, QStringLiteral(".xlsx"), 1, 1048575);
        return text;
    }
    return text;
}

void setTextOf(QObject *object, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(object))
        label->setText(text);
    else if (auto *action = qobject_cast<QAction *>(object))
        action->setText(text);
    else if (auto *menu = qobject_cast<QMenu *>(object))
        menu->setTitle(text);
    else if (auto *widget = qobject_cast<QWidget *>(object))
        widget->setProperty("caption", text); // tabs, the header: their owner shows it
}

} // namespace

const std::vector<ControlText> &controlTexts()
{
    static const std::vector<ControlText> table = makeTable();
    return table;
}

QString spaced(int textId) { return u' ' + uiText(textId) + u' '; }

QString caption(const ControlText &row)
{
    if (row.captionId == 0)
        return {};
    QString text = uiText(row.captionId);
    if (row.captionId == 70)
        text = formatText(text, productName());
    switch (row.framing) {
    case Framing::None:
        return text;
    case Framing::Spaced:
        return u' ' + text + u' ';
    case Framing::Heading:
        return QStringLiteral("  ") + text + u' ';
    }
    return text;
}

QString hint(const ControlText &row)
{
    QStringList lines;
    for (size_t i = 0; i < row.hintIds.size(); ++i)
        lines << hintLine(row, i);
    return lines.join(lineBreak);
}

const ControlText *find(const QString &control)
{
    for (const ControlText &row : controlTexts())
        if (control == QLatin1String(row.control))
            return &row;
    return nullptr;
}

void setCaptions(QWidget *root)
{
    for (const ControlText &row : controlTexts()) {
        if (row.captionId == 0)
            continue;
        const QString name = QString::fromLatin1(row.control);
        QObject *object = root->findChild<QObject *>(name);
        if (!object)
            continue;
        setTextOf(object, caption(row));
    }
    // The page control shows its pages' captions as tab texts.
    if (auto *pages = root->findChild<QTabWidget *>(QStringLiteral("PC_Main")))
        for (int i = 0; i < pages->count(); ++i) {
            // Each page sits in its scroll area.
            const auto *scroll = qobject_cast<const QScrollArea *>(pages->widget(i));
            const QWidget *page = scroll && scroll->widget() ? scroll->widget() : pages->widget(i);
            pages->setTabText(i, page->property("caption").toString());
        }

    // Drop-downs: cleared, filled unframed, item 0 selected.
    if (auto *type = root->findChild<QComboBox *>(QStringLiteral("DDL_SCF_DSF_Type"))) {
        type->clear();
        type->addItem(formatText(uiText(102), QStringLiteral("xls"), QStringLiteral("xlsx")));
        type->addItem(formatText(uiText(103), QString::fromLatin1(TvoDV::ProjectSourceExtension)));
        type->setCurrentIndex(0);
    }
    for (const DropDownItems &list : dropDowns)
        if (auto *box = root->findChild<QComboBox *>(QString::fromLatin1(list.control))) {
            box->clear();
            for (int id : list.itemIds)
                box->addItem(uiText(id));
            box->setCurrentIndex(0);
        }
    for (const GridHeadings &headings : gridHeadings)
        if (auto *grid = root->findChild<TvoGrid *>(QString::fromLatin1(headings.control))) {
            grid->SetHomeText(spaced(headings.homeId));
            int column = 1;
            for (int id : headings.headingIds)
                grid->setHeaderCellText(column++, spaced(id));
            grid->setHeaderCellText(column, QString());
        }
}

void setHints(QWidget *root)
{
    for (const ControlText &row : controlTexts()) {
        if (row.hintIds.empty())
            continue;
        QString text = hint(row);
        const QString name = QString::fromLatin1(row.control);
        if (auto *widget = root->findChild<QWidget *>(name)) {
            // Buttons bound to an edit action show its shortcut after the last line.
            const QVariant shortcut = widget->property("shortcutText");
            if (shortcut.isValid())
                text += QStringLiteral(" (%1)").arg(shortcut.toString());
            widget->setToolTip(text);
        }
    }
}

} // namespace MainWindowTexts
