#pragma once

#include <QPixmap>
#include <QSize>

#include <vector>

// A list of equally sized pictures addressed by index from 0, as button
// glyphs take them.
class TvoImageList {
public:
    explicit TvoImageList(QSize size) : m_size(size) {}

    int Count() const { return static_cast<int>(m_images.size()); }
    QSize imageSize() const { return m_size; }
    // The image at index; a null pixmap outside 0..Count()-1.
    QPixmap image(int index) const;
    void add(const QPixmap &image) { m_images.push_back(image); }

private:
    QSize m_size;
    std::vector<QPixmap> m_images;
};

// The program's 16 x 16 glyphs (61 images, drawn here).  The message box's
// buttons use 10 Cancel, 12 Close, 13 Continue, 27 No, 28 OK, 44 Retry and
// 55 Yes; the main window takes the list over for its menus and buttons.
const TvoImageList &IL_Main_16();

// The 32 x 32 picture of a message kind (1 critical, 2 warning,
// 3 information, 4 question); a null pixmap for any other kind.
QPixmap messageKindPicture(int kind);

// The splash window's pictures: the application picture (290 x 44) and the
// maker's logo (145 x 37).
QPixmap applicationPicture();
QPixmap makerLogoPicture();
