#pragma once

#include "report_layout/TvoColor.h"

#include <QString>

#include <cstdint>
#include <QWidget>

class QPainter;

// Where a caption sits along the label when the label does not size itself
// to it.  The caption reads bottom to top, so "left" is the bottom edge and
// "right" the top edge.
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// A label whose caption is drawn turned by 90 degrees, reading from bottom to
// top: the quantity-axis captions beside the S curve and histogram pictures.
//
// The caption is always one line and an ampersand is drawn like any other
// character (no mnemonic).  With AutoSize the label takes the turned
// caption's size whenever the caption or the font changes; it never resizes
// itself while painting.
class TvoVLabel : public QWidget {
    Q_OBJECT

public:
    explicit TvoVLabel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    // Stored for the forms that set them; the drawing ignores both.
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { m_wordWrap = value; }
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool value) { m_showAccelChar = value; }

    // The caption as one line in the label's font: its thickness once turned
    // and its length.
    int GetTextHeight() const;
    int GetTextWidth() const;
    // In a layout an auto-sized label asks for the turned caption's size.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void DrawCaption(QPainter &painter, const QRect &rect);
    void DrawRotatedText(QPainter &painter, const QRect &rect, const QString &text, const QColor &color);
    // Moves the drawing origin so that the upward text ends where the
    // alignment wants it.
    void MeasureCaption(const QString &text, QPoint &origin) const;
    void applyAutoSize();

    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    TColor m_color = clWindow;
    TColor m_fontColor = clWindowText;
    bool m_transparent = false;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
};
