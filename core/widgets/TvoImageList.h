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

// The program's 16 x 16 glyphs (61 images): the commands' icons from the
// desktop's icon theme (Tango behind it), the others drawn here.  The message box's
// buttons use 10 Cancel, 12 Close, 13 Continue, 27 No, 28 OK, 44 Retry and
// 55 Yes; the main window takes the list over for its menus and buttons.
const TvoImageList &IL_Main_16();

// The field status marks, 22 x 21: 0 the error mark, 1 the OK mark.
const TvoImageList &IL_Main_2221();

// The action buttons' glyphs, 32 x 16: the left half is the glyph, the right
// half its greyed form for a disabled button (buttonGlyph() takes the left).
namespace Glyph3216 {
constexpr int Add = 3;
constexpr int Browse = 5;
constexpr int Open = 7;
constexpr int Close = 12;
constexpr int Copy = 14;
constexpr int Cancel = 10;
constexpr int Create = 19;
constexpr int Reset = 33;
constexpr int Rename = 41;
constexpr int Reassociate = 47;
constexpr int Folder = 52;
} // namespace Glyph3216
const TvoImageList &IL_Main_3216();
// The glyph of entry index of IL_Main_3216 as a 16 x 16 button icon.
QPixmap buttonGlyph(int index);

// The 32 x 32 picture of a message kind (1 critical, 2 warning,
// 3 information, 4 question); a null pixmap for any other kind.
QPixmap messageKindPicture(int kind);

// The splash window's pictures: the application picture (290 x 44) and the
// maker's logo (145 x 37).
QPixmap applicationPicture();
QPixmap makerLogoPicture();
