// The faces a cell's text prints with, as the machine resolves them, and
// the height a wrapped text takes in a column.
#pragma once

#include <QString>

#include <memory>

// A workbook font as a spreadsheet program on this machine prints it: the
// face fontconfig resolves for the font's name (the named face, or the one
// the machine prints in its place where it is absent), and for a character
// that face lacks the first face of fontconfig's fallbacks that has it (a
// CJK face for Chinese and Japanese).  Advances and line spacing are read
// from the faces' own tables with FreeType.  Where no face can be read (no
// fonts, no fontconfig configuration), a character is taken at the width
// and spacing of the wider and taller faces, so that a row fitted by them is
// rather too high than too low.  What is resolved depends on the fonts
// installed and fontconfig's configuration only, never on the locale: the
// language asked for is always English.  Thread-safe.
class PrintedFont
{
public:
    // A character's advance and the spacing of a line of its face, in sizes
    // of the font.
    struct Glyph {
        double advance = 0;
        double lineSpacing = 0;
        double drawnSpacing = 0; // the pitch of its printed lines (drawnLineSpacing)
    };

    // The printed font for a workbook font's name and weight, resolved once
    // for the process.
    static std::shared_ptr<PrintedFont> of(const QString &family, bool bold);

    virtual ~PrintedFont() = default;
    virtual Glyph glyph(char32_t c) = 0;
    // The spacing of a line of the font's own face (that of an empty line).
    virtual double lineSpacing() const = 0;
    // The pitch at which a cell's wrapped lines of the face are printed
    // (LibreOffice sets them without the face's line gap).
    virtual double drawnLineSpacing() const = 0;
    // The file of the face resolved for the font's name; empty where none was.
    virtual QString faceFile() const = 0;
};

// The height in points that a wrapped text takes in a column whose text is
// linePoints wide, at a font of fontPoints: its lines as its words fill them
// (broken at blanks, line breaks, after a hyphen or solidus before a letter
// or digit, and between the wide characters of East Asian scripts; a word
// wider than a line cut near the edge), each as high as the tallest face it
// draws with (in whole pixels, 96 to the inch), without the cell's margins.
// The advances are the faces' own, unrounded and without kerning.  widen
// scales the advances (a face drawn bold where the machine has no bold
// face).  lines, when given, receives the number of lines.
double wrappedTextPoints(const QString &text, double linePoints, double fontPoints, PrintedFont &font, double widen = 1,
                         int *lines = nullptr);
