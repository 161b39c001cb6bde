#include "core/Splash.h"
#include "core/TvoAD.h"
#include "core/WindowPlacement.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoForm.h"
#include "tests/support/TestEnvironment.h"

#include <QCloseEvent>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A window of the program, as later windows derive from the base.
class SampleForm : public TvoForm {
public:
    explicit SampleForm(QStringList &steps, int placement = 0)
        : TvoForm(26, QStringLiteral("UF_Sample"), nullptr)
        , m_steps(steps)
    {
        // Called from this constructor's body because virtual calls made in the base constructor
        // would reach the base versions of the hooks. By now m_steps is bound too, which the
        // overrides need.
        prepareForm();
        if (placement != 0)
            usePlacement(placement, QSize(400, 360));
    }

protected:
    void SetCaptions() override { m_steps << QStringLiteral("captions"); }
    void SetHints() override { m_steps << QStringLiteral("hints"); }
    void SetFonts() override
    {
        TvoForm::SetFonts();
        m_steps << QStringLiteral("fonts");
    }
    void SetControlSizes() override { m_steps << QStringLiteral("sizes"); }
    void ArrangeControls() override { m_steps << QStringLiteral("arrange"); }
    void SetMinSize() override
    {
        m_steps << QStringLiteral("minimum");
        // Both values depend on the form's own metrics, so the tests compare against minimumSize()
        // instead of fixed pixels.
        setMinimumSize(scaledWidth(300), 10 * buttonHeight());
    }
    void FitToWorkArea() override
    {
        m_steps << QStringLiteral("fit");
        TvoForm::FitToWorkArea();
    }

private:
    QStringList &m_steps;
};

struct RecordingPlacements : WindowPlacementStore {
    void restorePlacement(int index, PlacedWindow &window, QSize defaultSize) override
    {
        calls << QStringLiteral("restore %1 %2x%3").arg(index).arg(defaultSize.width()).arg(defaultSize.height());
        // The left edge of 10 set here is what a later capture reads back.
        window.setNormalRect(QRect(QPoint(10, 20), defaultSize));
    }
    void windowActivated(int index, PlacedWindow &) override { calls << QStringLiteral("activated %1").arg(index); }
    void capturePlacement(int index, PlacedWindow &window) override
    {
        calls << QStringLiteral("capture %1 at %2").arg(index).arg(window.normalRect().left());
    }
    void resetPlacement(int index, PlacedWindow &) override { calls << QStringLiteral("reset %1").arg(index); }
    QStringList calls;
};

class TvoFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        setSplashSink(&m_splash);
    }
    void TearDown() override
    {
        // The sink is a member of the fixture, so the global pointer must be dropped before the
        // fixture is destroyed.
        setSplashSink(nullptr);
        setWindowPlacementStore(nullptr);
        setWorkAreaForTests(QRect());
    }

    struct StatusLine : SplashSink {
        QString text;
        void setStatusLine(const QString &line) override { text = line; }
    } m_splash;
};

TEST_F(TvoFormTest, CreationWritesTheSplashLineThenPreparesInOrder)
{
    setWorkAreaForTests(QRect(200, 100, 1000, 700));
    QStringList steps;
    SampleForm form(steps);
    EXPECT_EQ(m_splash.text, QStringLiteral(" Initialising Configuration Errors Form... "));
    EXPECT_EQ(steps, QStringList({QStringLiteral("captions"), QStringLiteral("hints"), QStringLiteral("fonts"),
                                  QStringLiteral("sizes"), QStringLiteral("arrange"), QStringLiteral("minimum"),
                                  QStringLiteral("fit")}));
    EXPECT_EQ(form.objectName(), QStringLiteral("UF_Sample"));
    EXPECT_EQ(form.size(), form.minimumSize());
    // The centre of the work area is 200 + 1000 / 2 = 700, and half the form's width is taken off
    // to get its left edge.
    EXPECT_EQ(form.x(), 200 + 500 - form.width() / 2);
    EXPECT_EQ(form.y(), 100 + 350 - form.height() / 2);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(TvoFormTest, AWorkAreaSmallerThanTheMinimumLowersIt)
{
    setWorkAreaForTests(QRect(0, 0, 150, 120));
    QStringList steps;
    SampleForm form(steps);
    EXPECT_EQ(form.size(), QSize(150, 120));
    // Qt does not let a widget shrink below its minimum size, so the minimum has to come down to
    // 150 by 120 as well.
    EXPECT_EQ(form.minimumSize(), QSize(150, 120));
    EXPECT_EQ(form.pos(), QPoint(0, 0));
}

TEST_F(TvoFormTest, WithoutAStoreAResizableWindowOpensAtItsDefaultSizeCentred)
{
    setWorkAreaForTests(QRect(0, 0, 1000, 800));
    QStringList steps;
    SampleForm form(steps, 6);
    // expandedTo takes the larger value per dimension: a minimum of 300 by 380 would give 400 by
    // 380.
    EXPECT_EQ(form.size(), QSize(400, 360).expandedTo(form.minimumSize()));
    EXPECT_EQ(form.x(), 500 - form.width() / 2);
}

TEST_F(TvoFormTest, AResizableWindowGoesThroughThePlacementStore)
{
    // Declared before the form, so it is destroyed after it.
    RecordingPlacements store;
    setWindowPlacementStore(&store);
    QStringList steps;
    SampleForm form(steps, 6);
    EXPECT_EQ(form.pos(), QPoint(10, 20));
    form.show();
    form.close();
    form.ResetPosition();
    EXPECT_EQ(store.calls, QStringList({QStringLiteral("restore 6 400x360"), QStringLiteral("activated 6"),
                                        QStringLiteral("capture 6 at 10"), QStringLiteral("reset 6")}));
}

} // namespace
