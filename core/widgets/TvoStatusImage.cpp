/*
 * Switches a label between the two marks of IL_Main_2221(), loading a picture only when the mark
 * changes.
 */
#include "core/widgets/TvoStatusImage.h"

#include "core/TvoAD.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/TvoImageList.h"

TvoStatusImage::TvoStatusImage(QWidget *parent)
    : QLabel(parent)
{
    setFixedSize(UIStatusImageWidth, UIStatusImageHeight);
    setAlignment(Qt::AlignCenter);
}

void TvoStatusImage::SetFieldStatus(const QString &message, bool invalid)
{
    // The mark already shows, but the message may be a different one, so the hint is renewed.
    if (invalid && m_tag == TagError) {
        setPlainHint(this, message);
        return;
    }
    if (!invalid && m_tag == TagOk)
        return;
    m_tag = invalid ? TagError : TagOk;
    setPixmap(IL_Main_2221().image(invalid ? 0 : 1));
    setPlainHint(this, invalid ? message : QString());
    update();
}
