// The faces a cell's text prints with, as the machine resolves them, and
// the height a wrapped text takes in a column.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// A workbook font as a spreadsheet program on this machine prints it.  A
// character is drawn with the face of its script: Latin (and the characters
// of no script: digits, blanks, signs, emoji) with the face fontconfig
// resolves for the font's name, or where that face lacks it the first of
// fontconfig's fallbacks that has it; Chinese, Japanese and Korean with a
// CJK face written for the script's languages (every such face installed
// that has the character: LibreOffice's own list of faces chooses, Noto CJK
// where it is installed); the scripts written
// right to left or shaped (Hebrew, Arabic, the Indic scripts, Thai, ...)
// with LibreOffice's complex-text face: its complex-text default face (the
// sans-serif face fontconfig gives for Hindi, its default complex-text
// language), the sans-serif face of the script's language, or the cell's
// font where that has the script; the blanks, digits and signs amid such
// text likewise, and lines as high as that face.  As
// which of several faces LibreOffice takes cannot always be known (its list
// of default faces is its own), a character is measured with each candidate
// face that has it (the font's own fallback among them) and taken at the
// widest advance and the tallest line, so that a row fitted by them errs
// high.  Under a system locale whose language's letters are complex text
// (Thai, Urdu, Myanmar, Tibetan, ...), LibreOffice sets all complex text in
// that language's face: it is a candidate too, first, where it is the
// locale of the machine that writes the workbook (the faces of the other
// locales' languages are not: a workbook printed under another such locale
// may need more).  A text of no script (flags, emoji, signs: TextKind)
// LibreOffice sets in the script of the system language: its lines are
// taken at the complex-text faces' height too, and at the CJK faces' where
// the system language is Chinese, Japanese or Korean.  A character no
// installed face has is drawn as its script face's box for a missing
// character.  Advances and line spacing are read from the
// faces' own tables with FreeType.  Where no face can be read (no fonts, no
// fontconfig configuration), a character is taken at the width and spacing
// of the wider and taller faces.  What is resolved depends on the fonts
// installed, fontconfig's configuration and the system locale's language
// where its letters are complex text or Chinese, Japanese or Korean; the
// languages of the other faces asked for are fixed.  Thread-safe.
class PrintedFont
{
public:
    // A character's advance and the spacing of a line of its face, in sizes
    // of the font: lineSpacing with the face's line gap (a row of one line),
    // drawnAscent and drawnDescent without it (a line as LibreOffice lays it
    // out, and the pitch of a cell's printed lines, drawnLinePitchPoints).
    struct Glyph {
        double advance = 0;
        double lineSpacing = 0;
        double drawnAscent = 0;
        double drawnDescent = 0;
        bool box = false; // a character no face has, drawn as a box
    };

    // The printed font for a workbook font's name and weight, resolved once
    // for the process, as printed under the system's locale
    // (systemLanguageForPrinting) or under a locale of the language given.
    static std::shared_ptr<PrintedFont> of(const QString &family, bool bold);
    static std::shared_ptr<PrintedFont> of(const QString &family, bool bold, const QByteArray &systemLanguage);

    // What a text holds, as LibreOffice sets the characters of no script
    // of their own in it (textKind).
    enum class TextKind {
        Plain, // each character in the face of its script
        // With characters of a complex script (hasComplexScript): the
        // blanks, digits and signs among them may be set in the complex-text
        // face.
        Complex,
        // Of characters of no script only (blanks, punctuation, symbols,
        // emoji, flags), which LibreOffice sets in the script of the system
        // language: in its complex-text face under a locale of a complex
        // script, in its CJK face under a Chinese, Japanese or Korean one.
        NoScript,
    };

    virtual ~PrintedFont() = default;
    virtual Glyph glyph(char32_t c) = 0;
    // A character of no script of its own (a blank, a digit, a sign) in a
    // text of a complex script, which may be set in the complex-text face.
    virtual Glyph glyphBesideComplexText(char32_t c) = 0;
    // A character of a text of no script: in any face LibreOffice may set
    // such a text in (TextKind::NoScript).
    virtual Glyph glyphInNoScriptText(char32_t c) = 0;
    // A character as it prints in a text of the kind given (textKind).
    Glyph glyphInText(char32_t c, TextKind kind);
    // The ascent and descent (in sizes of the font) of a face a line may be
    // set in.
    struct LineFace {
        double ascent = 0;
        double descent = 0;
        bool operator==(const LineFace &) const = default;
    };
    // Each face a line that holds the character may be set in, in a text as
    // glyphInText has it: one where it is known, several where LibreOffice
    // may take any of them, the one it takes with its own defaults first.
    virtual std::vector<LineFace> lineFaces(char32_t c, TextKind kind) = 0;
    // The spacing of a line of the font's own face (that of an empty line).
    virtual double lineSpacing() const = 0;
    // The ascent and descent of the font's own face, without its line gap.
    virtual double drawnAscent() const = 0;
    virtual double drawnDescent() const = 0;
    // The file of the face resolved for the font's name; empty where none was.
    virtual QString faceFile() const = 0;
};

// The language of a locale's name, lower case ("th" for "th_TH.UTF-8",
// "sr" for "sr_RS@latin"); empty for C and POSIX.
QByteArray localeLanguage(const QByteArray &locale);

// The system's locale as LibreOffice reads it when it starts: the first of
// LC_ALL, LC_CTYPE and LANG that is set, even empty; empty where none is.
QByteArray systemLocaleForPrinting();
// Its language (localeLanguage).
QByteArray systemLanguageForPrinting();

// Whether a text has characters of a script LibreOffice lays out as complex
// text (Hebrew, Arabic, the Indic scripts, Thai, ...).
bool hasComplexScript(const QString &text);

// What a text holds: complex text, characters of no script only (a name of
// flags, of emoji, of dashes: LibreOffice gives such a character no script
// of its own where it lies outside the blocks it knows a script of, and
// digits and the signs of Basic Latin are Latin to it), or neither.
PrintedFont::TextKind textKind(const QString &text);

// The pitch in points at which LibreOffice prints the wrapped lines of a cell
// whose characters all draw with a face of this ascent and descent (in sizes
// of the font): each rounded to whole tenths of a point (its text is laid
// out at 720 to the inch), their sum set out in hundredths of a millimetre.
// Measured on LibreOffice's PDFs of Carlito, Liberation, DejaVu, WenQuanYi
// and Noto CJK faces from 8 to 14 points: the face's tables alone are up to
// a hundredth off, a line or more over a row of the greatest height.
double drawnLinePitchPoints(double ascent, double descent, double fontPoints);

// The width in points that a column of this width (in characters of the
// default font, as a workbook stores it) gives its text, as LibreOffice
// lays it out: 7.2 pixels a character, less 5 for the cell's margins.
double columnTextPoints(double columnWidth);

// The height in points that a wrapped text takes in a column whose text is
// linePoints wide, at a font of fontPoints, as LibreOffice lays it out on
// the screen (96 pixels to the inch: the font and each advance in whole
// pixels, unkerned) and as it prints it (the font at its own size: 10
// points are 13.33 pixels, not 13), each advance the wider of the two and
// each line the higher, so that the estimate errs high, never low: its
// lines as its words fill them (broken at blanks,
// line breaks, after a hyphen before a letter or digit, and between the
// wide characters of East Asian scripts; never after a solidus, nor inside
// a run of Thai or another script written without blanks, whose breaks
// cannot be known and whose lines are taken to hold 85% of what fits; a
// word wider than a line cut near the edge; a box for a character no face
// has at its face's own advance, unrounded; two regional indicators one
// flag), each as high as the tallest ascent and descent of the faces it is
// set in, in whole pixels and no less than the pitch it prints at, the
// first at least as high as its tallest face's spacing with the line gap;
// without the cell's margins.  widen scales the advances (a face
// drawn bold where the machine has no bold face).  lines, when given,
// receives the number of lines.
double wrappedTextPoints(const QString &text, double linePoints, double fontPoints, PrintedFont &font, double widen = 1,
                         int *lines = nullptr);

// The height in points of the whole lines of a wrapped text (laid out as
// wrappedTextPoints lays it out) that a row of at most greatestPoints holds,
// so that no line starts inside the row and ends below it: LibreOffice
// draws every line whose top lies inside a cell whole, over the next row.
// Each line is at the pitch of the faces it holds (drawnLinePitchPoints: a
// line of Latin words lower than one with Japanese among them); where a
// character's face cannot be known, the row ends on a whole line with each
// face LibreOffice may take (Noto CJK or WenQuanYi; its complex-text face
// of any language), or, where no height does for all of them, with as many
// as one does, the faces LibreOffice takes with its own defaults among them.
// The last line's descent may reach past the row's edge by a tenth of the
// font's size, into the blank above the next row's letters.  Empty where
// not one line fits.
std::optional<double> wholeLinesPoints(const QString &text, double linePoints, double fontPoints, PrintedFont &font,
                                       double greatestPoints);
