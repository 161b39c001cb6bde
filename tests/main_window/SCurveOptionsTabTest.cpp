/*
 * Works the options tab of the main window with clicks, keys and pastes, and checks that what the
 * controls show, what the status images say and what the definition stores agree. Most tests begin
 * with openSample(), then change controls or set stored options directly. Values pass from the
 * controls to the active definition through SaveTab() or by leaving the tab, and back through
 * LoadTab() or by returning to it. A test that sets stored options therefore has to load the tab
 * before it looks at the controls, and one that changes controls has to store it before it reads
 * the options.
 */
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "config/TvoDSM.h"
#include "config/TvoSDs.h"
#include "controls/TvoVLabel.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoStatusImage.h"
#include "main_window/SCurveOptionsTab.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QImageReader>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

// Serves both as the page index in PC_Main and as the tab number given to LoadTab(), SaveTab(),
// ValidateTab() and tabEnabled(), so the two numberings must agree.
constexpr int OptionsTab = 2;

// The helpers find controls by object name and the definition through SDs at each call, so they
// hold no state of their own. A fatal assertion inside openSample() or setBox() ends only that
// helper; the test that called it goes on with its next line.
class SCurveOptionsTabTest : public MainWindowTest {
protected:
    // The sample data file open and the S Curve Options tab shown, as the
    // user clicks it.
    void openSample()
    {
        makeWindow({sampleDataFile()});
        window->FormActivate();
        ASSERT_GT(SDs->Count(), 0);
        showOptions();
    }
    // QTabWidget signals a change of page only, so this has no effect while the tab already shows.
    // To load the tab again this way, a test leaves it first with storeTab().
    void showOptions() { child<QTabWidget>("PC_Main")->setCurrentIndex(OptionsTab); }
    SCurveOptionsTab *tab() const { return child<SCurveOptionsTab>("TS_SCO"); }
    // Needs an active definition, so it must not be called once the file is closed. The lookup
    // follows SDs->setActiveSD(), but a reference kept from an earlier call does not.
    TvoSCO &options() const { return *SDs->getItems(SDs->ActiveSD())->SCO; }
    TvoDSM &map() const { return *SDs->getItems(SDs->ActiveSD())->DSM; }
    QCheckBox *box(const char *name) const { return child<QCheckBox>(name); }
    QComboBox *dropDown(const char *name) const { return child<QComboBox>(name); }
    QLineEdit *hoursPerDay() const { return child<QLineEdit>("TB_SCO_MHPPPD"); }
    TvoStatusImage *image(const char *name) const { return child<TvoStatusImage>(name); }
    // Stores the tab as a switch to another tab does.
    void storeTab() { child<QTabWidget>("PC_Main")->setCurrentIndex(0); }

    // Clicks a check box as the user does, when it is not already as wanted.
    void setBox(const char *name, bool checked)
    {
        QCheckBox *target = box(name);
        // A disabled box ignores the mouse, so the click would be lost; this names the box
        // instead.
        ASSERT_TRUE(target->isEnabled()) << name;
        // The click goes 6 pixels in from the left edge at half the height, where the check mark
        // is. The middle of a wide box can lie beyond its text, where Qt takes no click. A box
        // already as wanted gets no click and so reports no change.
        if (target->isChecked() != checked)
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
        ASSERT_EQ(target->isChecked(), checked) << name;
    }
    // Chooses a drop-down item with the keyboard, as the user does.
    void choose(const char *name, int item)
    {
        // The item must exist and the drop-down must be enabled, since each loop ends only when
        // the current index arrives at the item. From 0 to 1 is one press of Down.
        QComboBox *target = dropDown(name);
        target->setFocus();
        while (target->currentIndex() < item)
            QTest::keyClick(target, Qt::Key_Down);
        while (target->currentIndex() > item)
            QTest::keyClick(target, Qt::Key_Up);
    }
    void typeHours(const QString &text)
    {
        QLineEdit *edit = hoursPerDay();
        edit->setFocus();
        edit->selectAll();
        // Typing over the selection would replace it anyway, but an empty text types nothing; the
        // Delete is what empties the box in that case.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The names of the pictures of one preview ("SCP" or "HGP") that show.
    QStringList shownPictures(const QString &preview) const
    {
        // The prefix "Img_SCO_SCP_" or "Img_SCO_HGP_" is 12 characters long, so mid(12) leaves the
        // set's name: "Img_SCO_SCP_BT_D" gives "BT_D". isVisibleTo() asks about the label and its
        // parents below the window, whether or not the window itself is on the screen.
        QStringList shown;
        for (QLabel *picture : window->findChildren<QLabel *>())
            if (picture->objectName().startsWith(QStringLiteral("Img_SCO_%1_").arg(preview)) && picture->isVisibleTo(window.get()))
                shown << picture->objectName().mid(12);
        return shown;
    }
    // The bytes made by toLatin1() live until the end of the whole expression, so the pointer
    // stays valid during the search.
    bool lineShown(const QString &name) const { return child<QLabel>(name.toLatin1().constData())->isVisibleTo(window.get()); }
};

TEST_F(SCurveOptionsTabTest, PictureCodesNameOnePicture)
{
    const struct {
        // The code is a sum: 1 for a definition, 2 for Baseline, 4 for Actual, 8 for Target and 16
        // for a quantity to graph. So 27 = 1 + 2 + 8 + 16 gives "BT", and 11, the same without the
        // 16, gives "BT_D". Codes without the 1, a quantity without a curve (17) and values
        // outside 0..31 all give "Disabled"; -1 is in the table because its low bits are all set.
        int code;
        const char *set;
    } cases[] = {{0, "Disabled"}, {1, "Blank"}, {2, "Disabled"}, {3, "B_D"},  {5, "A_D"},       {7, "BA_D"},
                 {9, "T_D"},      {11, "BT_D"}, {13, "AT_D"},    {15, "BAT_D"}, {17, "Disabled"}, {19, "B"},
                 {21, "A"},       {23, "BA"},   {25, "T"},       {27, "BT"},  {29, "AT"},        {31, "BAT"},
                 {32, "Disabled"}, {33, "Disabled"}, {-1, "Disabled"}};
    for (const auto &c : cases)
        EXPECT_EQ(SCurveOptionsTab::pictureSet(c.code), QLatin1String(c.set)) << c.code;
}

TEST_F(SCurveOptionsTabTest, OptionsChooseThePicturesAndTheLegends)
{
    openSample();
    const struct {
        bool bl, act, tgt, mh, cost;
        // Man hours and cost share the one 16: the row with both has 31, and the row with Actual
        // and cost alone has 1 + 4 + 16 = 21.
        int code;
        const char *set;
    } cases[] = {
        {true, false, true, true, false, 27, "BT"},    {true, false, true, false, false, 11, "BT_D"},
        {false, true, false, false, true, 21, "A"},    {false, true, false, false, false, 5, "A_D"},
        {true, true, true, true, true, 31, "BAT"},     {false, false, true, false, false, 9, "T_D"},
        {false, false, false, false, false, 1, "Blank"},
    };
    // The rows run in one window, so each starts from the boxes the row before left behind.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        // The quantities first while a data option still allows them.
        if (box("CB_SCO_GraphMH")->isEnabled()) {
            setBox("CB_SCO_GraphMH", c.mh);
            setBox("CB_SCO_GraphCost", c.cost);
        }
        setBox("CB_SCO_GenerateBL", c.bl);
        setBox("CB_SCO_GenerateACT", c.act);
        setBox("CB_SCO_GenerateTGT", c.tgt);
        // Set a second time because passing through a state without any curve would clear them.
        // After the last row's curves are unchecked the boxes are disabled, and setBox() would
        // fail on them.
        if (box("CB_SCO_GraphMH")->isEnabled()) {
            setBox("CB_SCO_GraphMH", c.mh);
            setBox("CB_SCO_GraphCost", c.cost);
        }
        EXPECT_EQ(tab()->curvePictureCode(), c.code);
        EXPECT_EQ(tab()->histogramPictureCode(), c.code);
        // Comparing the whole list also catches a former picture that was not hidden.
        EXPECT_EQ(shownPictures(QStringLiteral("SCP")), QStringList{QLatin1String(c.set)});
        EXPECT_EQ(shownPictures(QStringLiteral("HGP")), QStringList{QLatin1String(c.set)});
        // Each legend entry: its caption and coloured line with its curve,
        // else a grey caption over the grey line; the cut-off date goes
        // with Actual.
        const bool any = c.bl || c.act || c.tgt;
        const std::pair<const char *, bool> entries[] = {{"BL", c.bl}, {"ACT", c.act}, {"TGT", c.tgt}, {"COD", c.act}};
        for (const char *suffix : {"SC", "HG"}) {
            EXPECT_EQ(child<QLabel>(QStringLiteral("Lbl_SCO_Legend_%1").arg(QLatin1String(suffix)).toLatin1().constData())
                          ->isEnabled(),
                      any);
            for (const auto &[kind, on] : entries) {
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(kind), QLatin1String(suffix)).toStdString());
                const QString label = QStringLiteral("Lbl_SCO_Legend_%1_%2").arg(QLatin1String(kind), QLatin1String(suffix));
                EXPECT_EQ(child<QLabel>(label.toLatin1().constData())->isEnabled(), on);
                // Coloured and grey line are separate labels in one place, so exactly one of the
                // two may show.
                EXPECT_EQ(lineShown(QStringLiteral("Img_SCO_Legend_%1_%2").arg(QLatin1String(kind), QLatin1String(suffix))), on);
                EXPECT_EQ(lineShown(QStringLiteral("Img_SCO_Legend_%1_Disabled_%2").arg(QLatin1String(kind), QLatin1String(suffix))),
                          !on);
            }
        }
    }
}

TEST_F(SCurveOptionsTabTest, WithoutADefinitionThePreviewsShowDisabledAndWithOneBlank)
{
    makeWindow();
    window->FormActivate();
    ASSERT_GT(SDs->Count(), 0) << "a new file holds one definition";
    showOptions();
    // With all three unchecked only the definition's own 1 is left in the code, which picks
    // "Blank".
    for (const char *name : {"CB_SCO_GenerateBL", "CB_SCO_GenerateACT", "CB_SCO_GenerateTGT"})
        setBox(name, false);
    EXPECT_EQ(shownPictures(QStringLiteral("SCP")), QStringList{QStringLiteral("Blank")});
    EXPECT_EQ(shownPictures(QStringLiteral("HGP")), QStringList{QStringLiteral("Blank")});
    EXPECT_EQ(image("Img_SCO_SCO")->Tag(), TvoStatusImage::TagError);

    child<QAction>("MI_File_Close")->trigger();
    // From here on there is no active definition, so the test reads the controls only and leaves
    // options() and map() alone.
    ASSERT_EQ(SDs->Count(), 0);
    EXPECT_FALSE(window->tabEnabled(OptionsTab));
    EXPECT_FALSE(box("CB_SCO_GenerateBL")->isEnabled());
    EXPECT_EQ(tab()->curvePictureCode(), 0);
    EXPECT_EQ(shownPictures(QStringLiteral("SCP")), QStringList{QStringLiteral("Disabled")});
    EXPECT_EQ(shownPictures(QStringLiteral("HGP")), QStringList{QStringLiteral("Disabled")});
    for (const char *name : {"Img_SCO_SCO", "Img_SCO_QAO", "Img_SCO_MHPPPD"}) {
        // Without a definition there is nothing to find fault with, so neither an error mark nor a
        // hint may stay behind from the checks above.
        EXPECT_NE(image(name)->Tag(), TvoStatusImage::TagError) << name;
        EXPECT_TRUE(image(name)->toolTip().isEmpty()) << name;
    }
}

TEST_F(SCurveOptionsTabTest, DependentOptionsFollowTheirCurve)
{
    openSample();
    // Early and Late belong to their curve: unchecked and off without it,
    // back on unchecked with it.
    setBox("CB_SCO_GenerateBL", false);
    for (const char *name : {"CB_SCO_GenerateEarlyBL", "CB_SCO_GenerateLateBL"}) {
        EXPECT_FALSE(box(name)->isChecked()) << name;
        EXPECT_FALSE(box(name)->isEnabled()) << name;
    }
    setBox("CB_SCO_GenerateBL", true);
    for (const char *name : {"CB_SCO_GenerateEarlyBL", "CB_SCO_GenerateLateBL"}) {
        EXPECT_FALSE(box(name)->isChecked()) << name;
        EXPECT_TRUE(box(name)->isEnabled()) << name;
    }
    // Actual alone: no percentages or task progress, but a cut-off date.
    setBox("CB_SCO_GenerateBL", false);
    // Actual is still checked from the sample, so these two unchecks leave it as the only curve.
    setBox("CB_SCO_GenerateTGT", false);
    for (const char *name : {"CB_SCO_GeneratePSC", "CB_SCO_GeneratePHG", "CB_SCO_GenerateTPD", "CB_SCO_GenerateEarlyTGT"}) {
        EXPECT_FALSE(box(name)->isChecked()) << name;
        EXPECT_FALSE(box(name)->isEnabled()) << name;
    }
    for (const char *name : {"DTP_SCO_CutOffDate", "BBtn_SCO_PreviewCOD", "Lbl_SCO_CutOffDate"})
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
}

TEST_F(SCurveOptionsTabTest, UncheckingTheLastDataOptionResetsTheQuantities)
{
    openSample();
    // Values other than the defaults go in first, or the reset below could not be told from no
    // change at all.
    choose("DDL_SCO_MHQty", 1);
    choose("DDL_SCO_CostQty", 1);
    typeHours(QStringLiteral("12"));
    ASSERT_EQ(dropDown("DDL_SCO_MHQty")->currentIndex(), 1);
    // Actual goes last because both drop-downs depend on it: they keep their choice until the
    // uncheck that also removes the last data option.
    for (const char *name : {"CB_SCO_GenerateBL", "CB_SCO_GenerateTGT", "CB_SCO_GenerateACT"})
        setBox(name, false);
    for (const char *name : {"CB_SCO_GraphMH", "CB_SCO_GraphCost"}) {
        EXPECT_FALSE(box(name)->isChecked()) << name;
        EXPECT_FALSE(box(name)->isEnabled()) << name;
    }
    for (const char *name : {"DDL_SCO_MHQty", "DDL_SCO_CostQty"}) {
        EXPECT_EQ(dropDown(name)->currentIndex(), 0) << name;
        EXPECT_FALSE(dropDown(name)->isEnabled()) << name;
    }
    // The reset puts the default 8 in place of the typed 12.
    EXPECT_EQ(hoursPerDay()->text(), QStringLiteral("8"));
    EXPECT_FALSE(hoursPerDay()->isEnabled());
    for (const char *name : {"DTP_SCO_CutOffDate", "BBtn_SCO_PreviewCOD", "CB_SCO_GeneratePSC"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(image("Img_SCO_SCO")->Tag(), TvoStatusImage::TagError);
    EXPECT_EQ(image("Img_SCO_SCO")->toolTip(),
              QStringLiteral("At least one Data Option (Baseline, Actual, Target) must be selected."));
    // Without a data option no quantity can be chosen either, so this mark is an error too and its
    // hint sends the user to the options above it.
    EXPECT_EQ(image("Img_SCO_QAO")->Tag(), TvoStatusImage::TagError);
    EXPECT_TRUE(image("Img_SCO_QAO")->toolTip().contains(QStringLiteral("one Data Option (Baseline, Actual, Target) above.")));
    EXPECT_EQ(image("Img_SCO_MHPPPD")->Tag(), TvoStatusImage::TagOk) << "the reset text is valid";
}

TEST_F(SCurveOptionsTabTest, ExpendedToDateNeedsActualData)
{
    openSample();
    choose("DDL_SCO_MHQty", 1);
    choose("DDL_SCO_CostQty", 1);
    EXPECT_TRUE(DF->Modified) << "a choice of the user marks the file";
    // The sample's other curves stay checked, so the quantity boxes stay on; only the two
    // drop-downs lose their ground.
    setBox("CB_SCO_GenerateACT", false);
    for (const char *name : {"DDL_SCO_MHQty", "DDL_SCO_CostQty"}) {
        EXPECT_EQ(dropDown(name)->currentIndex(), 0) << name;
        EXPECT_FALSE(dropDown(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(child<QLabel>("Lbl_SCO_MHQty")->isEnabled());
    // The man hours per day only need man hours.
    EXPECT_TRUE(hoursPerDay()->isEnabled());
    setBox("CB_SCO_GenerateACT", true);
    EXPECT_TRUE(dropDown("DDL_SCO_MHQty")->isEnabled());
    // Checking Actual again enables the drop-down but does not bring back the earlier choice of 1.
    EXPECT_EQ(dropDown("DDL_SCO_MHQty")->currentIndex(), 0);
    setBox("CB_SCO_GraphMH", false);
    // The drop-down needs both Actual and its own quantity: Actual is checked here, but man hours
    // are not. Cost keeps its drop-down because its box was not touched.
    EXPECT_FALSE(dropDown("DDL_SCO_MHQty")->isEnabled());
    EXPECT_FALSE(hoursPerDay()->isEnabled());
    EXPECT_TRUE(dropDown("DDL_SCO_CostQty")->isEnabled());
}

TEST_F(SCurveOptionsTabTest, AxisCaptionsNameTheQuantities)
{
    openSample();
    const struct {
        bool mh, cost;
        const char *caption;
        bool warning;
    } cases[] = {{true, true, " Man Hours, Cost ", false},
                 {true, false, " Man Hours ", false},
                 {false, true, " Cost ", false},
                 {false, false, " Quantity Axis ", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        setBox("CB_SCO_GraphMH", c.mh);
        setBox("CB_SCO_GraphCost", c.cost);
        for (const char *preview : {"SCP", "HGP"}) {
            auto *caption = child<TvoVLabel>(QStringLiteral("VLbl_SCO_%1_YAxis").arg(QLatin1String(preview)).toLatin1().constData());
            // The Blank picture is hidden while a curve is chosen, but a hidden label keeps its
            // position and size, so it can serve as the reference.
            const auto *picture =
                child<QLabel>(QStringLiteral("Img_SCO_%1_Blank").arg(QLatin1String(preview)).toLatin1().constData());
            // With no quantity the caption falls back to a general name in the warning colour and
            // stays enabled. Only the loss of the last data option, checked after the loop, turns
            // it grey.
            EXPECT_EQ(caption->Caption(), QLatin1String(c.caption));
            EXPECT_EQ(caption->FontColor(), c.warning ? TColor(0x00000080) : clWindowText);
            EXPECT_TRUE(caption->isEnabled());
            // Centred on the pictures, whatever the caption's length.
            EXPECT_EQ(caption->y(), picture->y() + (picture->height() - caption->GetTextWidth()) / 2);
        }
    }
    // No data option: the grey caption.
    for (const char *name : {"CB_SCO_GenerateBL", "CB_SCO_GenerateACT", "CB_SCO_GenerateTGT"})
        setBox(name, false);
    EXPECT_EQ(child<TvoVLabel>("VLbl_SCO_SCP_YAxis")->Caption(), QStringLiteral(" Quantity Axis "));
    EXPECT_FALSE(child<TvoVLabel>("VLbl_SCO_SCP_YAxis")->isEnabled());
}

TEST_F(SCurveOptionsTabTest, ManHoursPerPersonPerDayChecksAndStores)
{
    openSample();
    const struct {
        const char *typed;
        bool invalid;
        const char *hintStart;
        // What the definition holds after SaveTab(). A 7.0 means the text was not stored, since
        // each row starts from 7.0; an empty box is marked as an error and yet stores 0.
        double stored;
    } cases[] = {
        {"25", true, "The Man Hours per Person per Day is invalid.", 7.0}, // out of range: the stored value stays
        {"", true, "The Man Hours per Person per Day is undefined.", 0.0},
        {"7.5", false, "", 7.5},
        {"24", false, "", 24.0},
        // A full stop or a comma before one or two decimals is a decimal
        // mark under every locale: the box never shows one number and stores another.
        {"1,5", false, "", 1.5},
        {"1.5", false, "", 1.5},
        // No number: marked invalid, the stored value stays.
        {".", true, "The Man Hours per Person per Day is invalid.", 7.0},
        {"1.2.3", true, "The Man Hours per Person per Day is invalid.", 7.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Setting and loading 7.0 anew keeps the rows independent of each other.
        options().setMHPPPD(7.0);
        window->LoadTab(OptionsTab);
        typeHours(QLatin1String(c.typed));
        // A wrong number is marked but not taken out of the box: "25" and "1.2.3" stand there as
        // typed.
        EXPECT_EQ(hoursPerDay()->text(), QLatin1String(c.typed));
        TvoStatusImage *status = image("Img_SCO_MHPPPD");
        EXPECT_EQ(status->Tag(), c.invalid ? TvoStatusImage::TagError : TvoStatusImage::TagOk);
        if (c.invalid) {
            EXPECT_TRUE(status->toolTip().startsWith(QLatin1String(c.hintStart))) << status->toolTip().toStdString();
            EXPECT_TRUE(status->toolTip().contains(QStringLiteral("Valid Range: 0..24")));
        }
        // Saving goes ahead with an error showing. "25" is above 24, so 7.0 stays stored; "24" is
        // the end of the range and still valid.
        window->SaveTab(OptionsTab);
        EXPECT_DOUBLE_EQ(options().MHPPPD, c.stored);
    }
}

// Where the locale writes other digits and another decimal mark, the box
// shows the stored number in them, and they are typed and stored as shown.
TEST_F(SCurveOptionsTabTest, ManHoursTakeTheDigitsTheLocaleShows)
{
    openSample();
    // Changed only after the sample is open; the load below then writes the stored number in the
    // new locale.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    options().setMHPPPD(7.5);
    window->LoadTab(OptionsTab);
    // The expected text is asked of the locale, so the test does not depend on which digits the
    // locale data holds.
    EXPECT_EQ(hoursPerDay()->text(), QLocale().toString(7.5, 'f', QLocale::FloatingPointShortest));
    QLineEdit *edit = hoursPerDay();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Keys of an Arabic keyboard: a key press that types the character.
    for (const QChar c : QStringLiteral("\u0668\u066b\u0665")) {
        // The character travels as the event's text with key code 0, because QTest's key functions
        // are made for plain Latin characters.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &release);
    }
    EXPECT_EQ(hoursPerDay()->text(), QStringLiteral("\u0668\u066b\u0665"));
    EXPECT_EQ(image("Img_SCO_MHPPPD")->Tag(), TvoStatusImage::TagOk);
    window->SaveTab(OptionsTab);
    // The characters are the digit 8, the Arabic decimal mark and the digit 5.
    EXPECT_DOUBLE_EQ(options().MHPPPD, 8.5);
    // TearDown() leaves the default locale alone, so the test itself takes the Arabic one away.
    QLocale::setDefault(QLocale::system());
}

TEST_F(SCurveOptionsTabTest, APastedNumberIsCheckedAsTypingChecksIt)
{
    openSample();
    // What the box shows, its mark and what is stored agree: a paste that
    // typing could not give is refused whole, with the key check's balloon.
    for (const char *pasted : {"2e1", "1e308", "-3", "8 h"}) {
        SCOPED_TRACE(pasted);
        options().setMHPPPD(7.0);
        window->LoadTab(OptionsTab);
        hoursPerDay()->setFocus();
        // With everything selected an accepted paste would replace the 7, and a partly accepted
        // one would leave some of its characters, so an unchanged "7" shows that nothing got in.
        hoursPerDay()->selectAll();
        QGuiApplication::clipboard()->setText(QLatin1String(pasted));
        QTest::keyClick(hoursPerDay(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(hoursPerDay()->text(), QStringLiteral("7"));
        EXPECT_TRUE(window->balloonHint()->lastText().startsWith(QStringLiteral("Please enter a numeric value.")));
        // The mark judges the text still in the box, and 7 is valid.
        EXPECT_EQ(image("Img_SCO_MHPPPD")->Tag(), TvoStatusImage::TagOk);
        window->SaveTab(OptionsTab);
        EXPECT_DOUBLE_EQ(options().MHPPPD, 7.0);
    }
    hoursPerDay()->selectAll();
    // Blanks and a line break around a number, as a copied cell may bring along, are dropped and
    // do not cause a refusal.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 12.5\n"));
    QTest::keyClick(hoursPerDay(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(hoursPerDay()->text(), QStringLiteral("12.5"));
}

TEST_F(SCurveOptionsTabTest, SavingRecomputesTheRequiredMapRows)
{
    openSample();
    // What stays chosen is Actual with man hours, the case the row list below belongs to.
    setBox("CB_SCO_GenerateBL", false);
    setBox("CB_SCO_GenerateTGT", false);
    setBox("CB_SCO_GraphCost", false);
    setBox("CB_SCO_GraphMH", true);
    storeTab();
    EXPECT_FALSE(options().GenerateBL);
    EXPECT_FALSE(options().GenerateEarlyBL) << "unchecked with its curve";
    EXPECT_TRUE(options().GenerateACT);
    QList<int> required;
    // Map rows count from 1 up to and including RowCount.
    for (int row = 1; row <= TvoDSM::RowCount; ++row)
        if (map().getItems(row)->TaskFldRequired)
            required << row;
    // The full list is compared, so a row still required from the sample's earlier options fails
    // as well as a missing one.
    EXPECT_EQ(required, (QList<int>{11, 12, 17, 19}));
}

TEST_F(SCurveOptionsTabTest, SavedOptionsComeBackOnLoad)
{
    openSample();
    setBox("CB_SCO_GenerateTGT", false);
    choose("DDL_SCO_CostQty", 1);
    child<QDateEdit>("DTP_SCO_CutOffDate")->setFocus();
    child<QDateEdit>("DTP_SCO_CutOffDate")->setDate(QDate(2024, 3, 1));
    storeTab();
    EXPECT_EQ(options().CostQty, 1);
    // Only the cost choice was changed, so this catches a store that mixes up the two drop-downs.
    EXPECT_EQ(options().MHQty, 0);
    // The date is stored as a count of days from 30 December 1899: 1 January 2024 is 45292, and 31
    // days of January and 29 of February make 45352.
    EXPECT_DOUBLE_EQ(options().CutOffDate, 45352.0); // 1 March 2024
    showOptions();
    EXPECT_FALSE(box("CB_SCO_GenerateTGT")->isChecked());
    // Not a stored value: the load works it out again from the unchecked Target.
    EXPECT_FALSE(box("CB_SCO_GenerateEarlyTGT")->isEnabled());
    EXPECT_EQ(dropDown("DDL_SCO_CostQty")->currentIndex(), 1);
    EXPECT_EQ(child<QDateEdit>("DTP_SCO_CutOffDate")->date(), QDate(2024, 3, 1));
}

TEST_F(SCurveOptionsTabTest, ALoadStaysQuietAndAClickIsAChange)
{
    // A check box tells of changes made by the program too; the tab's
    // loading guard keeps the load from marking the file or making the
    // cached previews stale.
    openSample();
    // These go straight to the definition, so the controls still show the old values and the load
    // has to change them. Without a change they would send no signals for the guard to hold back.
    options().setGenerateACT(false);
    options().setGraphCost(false);
    options().setMHQty(0);
    options().setMHPPPD(6.5);
    // The flags are set after the options, so that whatever the setters did to them does not
    // count, and only the load can alter them.
    SDs->setPreviewDateLoaded(true);
    SDs->setPreviewDSFLoaded(true);
    DF->setModified(false);
    window->LoadTab(OptionsTab);
    window->ValidateTab(OptionsTab);
    EXPECT_FALSE(box("CB_SCO_GenerateACT")->isChecked());
    EXPECT_EQ(hoursPerDay()->text(), QStringLiteral("6.5"));
    EXPECT_FALSE(DF->Modified);
    EXPECT_TRUE(SDs->PreviewDateLoaded);
    EXPECT_TRUE(SDs->PreviewDSFLoaded);
    // The guard must be off again, or the clicks below would be taken for part of a load.
    EXPECT_FALSE(window->tabLoading(OptionsTab));

    // A quantity option marks the file but keeps the previews.
    setBox("CB_SCO_GraphCost", true);
    EXPECT_TRUE(DF->Modified);
    EXPECT_TRUE(SDs->PreviewDateLoaded);
    // A curve kind makes both previews stale.
    DF->setModified(false);
    setBox("CB_SCO_GenerateACT", true);
    EXPECT_TRUE(DF->Modified);
    EXPECT_FALSE(SDs->PreviewDateLoaded);
    EXPECT_FALSE(SDs->PreviewDSFLoaded);
    // A date stepped with the keyboard is a change too.
    DF->setModified(false);
    auto *date = child<QDateEdit>("DTP_SCO_CutOffDate");
    // Which part of the date the Up key raises depends on the current section, so the test asks
    // only for a different date.
    const QDate before = date->date();
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Up);
    EXPECT_NE(date->date(), before);
    EXPECT_TRUE(DF->Modified);
}

TEST_F(SCurveOptionsTabTest, LeavingTheManHoursBoxEndsItsUndoHistory)
{
    openSample();
    typeHours(QStringLiteral("12"));
    // Makes sure there is a history to end; otherwise the later check would pass for nothing.
    ASSERT_TRUE(hoursPerDay()->isUndoAvailable());
    // Typing marked the file, so the mark is cleared to see whether ending the history sets it
    // again.
    DF->setModified(false);
    // Return finishes the edit in a QLineEdit as losing the focus does, so no other control has to
    // take the focus.
    QTest::keyClick(hoursPerDay(), Qt::Key_Return);
    EXPECT_FALSE(hoursPerDay()->isUndoAvailable());
    EXPECT_EQ(hoursPerDay()->text(), QStringLiteral("12"));
    EXPECT_FALSE(DF->Modified) << "ending the history changes nothing";
}

TEST_F(SCurveOptionsTabTest, EveryDefinitionOfTheSampleLoadsValid)
{
    openSample();
    for (int i = 1; i <= SDs->Count(); ++i) {
        SCOPED_TRACE(i);
        // The definition must be active before LoadTab(), which fills the tab from it;
        // ValidateTab() then judges what the tab shows.
        SDs->setActiveSD(i);
        window->LoadTab(OptionsTab);
        window->ValidateTab(OptionsTab);
        for (const char *name : {"Img_SCO_SCO", "Img_SCO_QAO", "Img_SCO_MHPPPD"})
            EXPECT_EQ(image(name)->Tag(), TvoStatusImage::TagOk) << name;
    }
}

TEST_F(SCurveOptionsTabTest, PicturesLoadHeadless)
{
    // The pictures are JPEG files read through Qt's image plugin.
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"));
    makeWindow();
    int pictures = 0, lines = 0;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QString name = label->objectName();
        // The status images carry the same name prefix but are not part of the pictures counted
        // here.
        if (!name.startsWith(QStringLiteral("Img_SCO_")) || qobject_cast<TvoStatusImage *>(label))
            continue;
        SCOPED_TRACE(name.toStdString());
        const QPixmap pixmap = label->pixmap();
        // A picture that could not be read leaves a null pixmap.
        ASSERT_FALSE(pixmap.isNull());
        if (name.startsWith(QStringLiteral("Img_SCO_Legend_"))) {
            ++lines;
            EXPECT_EQ(pixmap.height(), label->height());
        } else {
            ++pictures;
            EXPECT_EQ(pixmap.size(), QSize(280, name.startsWith(QStringLiteral("Img_SCO_SCP_")) ? 130 : 110));
            // Label and pixmap have the same size, so the picture is neither cut off nor left with
            // a margin.
            EXPECT_EQ(label->size(), pixmap.size());
        }
    }
    // Two previews with 16 pictures each: "Disabled", "Blank" and the seven combinations of
    // curves, each with and without "_D".
    EXPECT_EQ(pictures, 32);
    // Four legend entries in two legends, each with a coloured and a grey line: 4 * 2 * 2.
    EXPECT_EQ(lines, 16);
}

TEST_F(SCurveOptionsTabTest, LegendLinesSpanTheirCaptionsText)
{
    makeWindow();
    for (const char *kind : {"BL", "ACT", "TGT", "COD"})
        for (const char *suffix : {"SC", "HG"}) {
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(kind), QLatin1String(suffix));
            SCOPED_TRACE(name.toStdString());
            const auto *caption = child<QLabel>(("Lbl_SCO_Legend_" + name).toLatin1().constData());
            // Measured in the caption's own font, so the positions hold whatever font the machine
            // has.
            const QFontMetrics metrics = caption->fontMetrics();
            // Both lines are held to the same place, so switching between them does not move
            // anything.
            for (const QString &line : {QStringLiteral("Img_SCO_Legend_%1_%2"), QStringLiteral("Img_SCO_Legend_%1_Disabled_%2")}) {
                const auto *image = child<QLabel>(line.arg(QLatin1String(kind), QLatin1String(suffix)).toLatin1().constData());
                // The caption has a blank at either end and the line spans only the words between.
                // With a blank 4 wide, a caption at x 10 and 60 wide gives a line at x 14 and 52
                // wide.
                EXPECT_EQ(image->x(), caption->x() + metrics.horizontalAdvance(QLatin1Char(' ')));
                EXPECT_EQ(image->width(), caption->width() - metrics.horizontalAdvance(QStringLiteral("  ")));
                EXPECT_GT(image->y(), caption->y());
            }
        }
}

} // namespace
