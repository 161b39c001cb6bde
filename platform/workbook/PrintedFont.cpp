// The faces a cell's text prints with, read with fontconfig and FreeType.
#include "platform/workbook/PrintedFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// fontconfig's configuration and FreeType's library, made once and kept for
// the process (both are read by every fit); FreeType's library is used
// under the lock only.
struct FaceLibrary {
    std::mutex lock;
    FcConfig *config = nullptr;
    FT_Library freetype = nullptr;
    bool ready = false;

    FaceLibrary()
    {
        // The process's own configuration, which the window toolkit shares.
        if (FcInit())
            config = FcConfigReference(nullptr);
        ready = config != nullptr && FT_Init_FreeType(&freetype) == 0;
    }
};

FaceLibrary &faceLibrary()
{
    static FaceLibrary *library = new FaceLibrary; // kept: faces stay open for the process
    return *library;
}

// A face file opened with FreeType, with the spacing of its lines.
struct OpenFace {
    FT_Face face = nullptr;
    double unitsPerEm = 1000;
    double lineSpacing = 0; // in sizes of the font
    double drawnAscent = 0; // without the line gap, in sizes of the font
    double drawnDescent = 0;
    double missingAdvance = 1; // of the box drawn for a character no face has, in sizes of the font
    double strikePixels = 0; // a face of bitmaps only (colour emoji): the size of its strike, in pixels
    bool bold = false;
};

// The spacing of a face's lines as spreadsheet programs lay text out: its
// ascent, descent and line gap from the horizontal header, its OS/2 table's
// typographic ascent and descent where the face asks for them, or its
// Windows values where the header has none.  (LibreOffice draws Carlito's
// lines without their gap, a sixth closer than this: rows in Calibri come
// out that much higher, never lower.)  drawnAscent and drawnDescent receive
// the ascent and descent alone: a cell's wrapped lines in print.
double lineSpacingOfFace(FT_Face face, double unitsPerEm, double &drawnAscent, double &drawnDescent)
{
    double ascent = 0, descent = 0, gap = 0;
    const auto *header = static_cast<const TT_HoriHeader *>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (header && (header->Ascender != 0 || header->Descender != 0)) {
        ascent = header->Ascender;
        descent = -header->Descender;
        gap = header->Line_Gap;
    }
    if (os2 && os2->version != 0xFFFF) {
        if (ascent == 0 && descent == 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
            gap = 0;
        }
        constexpr unsigned kUseTypoMetrics = 1u << 7;
        if ((os2->fsSelection & kUseTypoMetrics) && (os2->sTypoAscender != 0 || os2->sTypoDescender != 0)) {
            ascent = os2->sTypoAscender;
            descent = -os2->sTypoDescender;
            gap = 0;
        }
    }
    if (ascent == 0 && descent == 0) { // neither table: the face's own box
        ascent = face->ascender;
        descent = -face->descender;
        gap = std::max(0, face->height - face->ascender + face->descender);
    }
    drawnAscent = std::max(ascent / unitsPerEm, 0.25);
    drawnDescent = std::max(descent / unitsPerEm, 0.0);
    return std::max((ascent + descent + std::max(gap, 0.0)) / unitsPerEm, 0.5);
}

// A face of bitmaps only (colour emoji), read at its first strike: its
// line and advances in sizes of the font, as its bitmaps are scaled to it.
std::shared_ptr<OpenFace> openBitmapFace(FT_Face face)
{
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0 || face->size->metrics.y_ppem == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto result = std::make_shared<OpenFace>();
    result->face = face;
    result->strikePixels = face->size->metrics.y_ppem;
    const double ascent = face->size->metrics.ascender / 64.0 / result->strikePixels;
    const double descent = -face->size->metrics.descender / 64.0 / result->strikePixels;
    result->drawnAscent = std::max(ascent, 0.25);
    result->drawnDescent = std::max(descent, 0.0);
    result->lineSpacing = std::max(face->size->metrics.height / 64.0 / result->strikePixels, result->drawnAscent + result->drawnDescent);
    result->unitsPerEm = result->strikePixels;
    result->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    return result;
}

// Opens a face file (under the library's lock); nullptr where FreeType cannot read it.
std::shared_ptr<OpenFace> openFace(FaceLibrary &library, const QByteArray &file, int index)
{
    // Kept for the process, as the faces are (never closed: every fit reads them).
    static auto *opened = new std::map<std::pair<QByteArray, int>, std::shared_ptr<OpenFace>>;
    const auto key = std::make_pair(file, index);
    if (const auto known = opened->find(key); known != opened->end())
        return known->second;
    std::shared_ptr<OpenFace> result;
    FT_Face face = nullptr;
    if (FT_New_Face(library.freetype, file.constData(), index, &face) == 0) {
        const bool unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
        if (unicode && face->units_per_EM == 0) {
            result = openBitmapFace(face);
        } else if (unicode) {
            result = std::make_shared<OpenFace>();
            result->face = face;
            result->unitsPerEm = face->units_per_EM;
            result->lineSpacing = lineSpacingOfFace(face, result->unitsPerEm, result->drawnAscent, result->drawnDescent);
            FT_Fixed missing = 0;
            if (FT_Get_Advance(face, 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &missing) == 0 && missing > 0)
                result->missingAdvance = static_cast<double>(missing) / result->unitsPerEm;
            result->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        } else {
            FT_Done_Face(face);
        }
    }
    opened->emplace(key, result);
    return result;
}

// The advance of each printable ASCII character (space to tilde) in
// thousandths of the font's size in a wide sans-serif face: the estimate
// where no face can be read.
constexpr short kUnreadSansAdvances[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // @ to O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, // P to _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, // ` to o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,      // p to ~
};

bool isWideCharacter(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Where no face can be read: a tenth wider than a wide sans-serif face, wide
// characters a whole size, lines of the tallest faces' spacing.
PrintedFont::Glyph unreadGlyph(char32_t c)
{
    if (c >= 32 && c <= 126)
        return {kUnreadSansAdvances[c - 32] * 1.1 / 1000, 1.3, 1.05, 0.3};
    if (isWideCharacter(c))
        return {1.0, 1.5, 1.2, 0.3};
    return {0.8, 1.3, 1.05, 0.3};
}

// The script a character is printed in, as LibreOffice tells them apart:
// each has a face of its own.  Unlisted: a character of none of the ranges
// whose faces were measured against LibreOffice's prints (Ethiopic,
// Tifinagh, Javanese, Ol Chiki, ...), which may be laid out as any of them.
enum class Script { Latin, Asian, Complex, Unlisted };

// The scripts LibreOffice prints with its face for complex text, each with
// the language fontconfig is asked for.
struct ComplexScript {
    char32_t first;
    char32_t last;
    const char *language;
};
constexpr ComplexScript kComplexScripts[] = {
    {0x0590, 0x05FF, "he"}, {0x0600, 0x06FF, "ar"}, {0x0700, 0x074F, "syr"}, {0x0750, 0x077F, "ar"},
    {0x0780, 0x07BF, "dv"}, {0x07C0, 0x07FF, "nqo"}, {0x08A0, 0x08FF, "ar"}, {0x0900, 0x097F, "hi"},
    {0x0980, 0x09FF, "bn"}, {0x0A00, 0x0A7F, "pa"}, {0x0A80, 0x0AFF, "gu"}, {0x0B00, 0x0B7F, "or"},
    {0x0B80, 0x0BFF, "ta"}, {0x0C00, 0x0C7F, "te"}, {0x0C80, 0x0CFF, "kn"}, {0x0D00, 0x0D7F, "ml"},
    {0x0D80, 0x0DFF, "si"}, {0x0E00, 0x0E7F, "th"}, {0x0E80, 0x0EFF, "lo"}, {0x0F00, 0x0FFF, "bo"},
    {0x1000, 0x109F, "my"}, {0x1780, 0x17FF, "km"}, {0x1800, 0x18AF, "mn"}, {0xFB1D, 0xFB4F, "he"},
    {0xFB50, 0xFDFF, "ar"}, {0xFE70, 0xFEFF, "ar"},
};

// The languages a CJK character may be printed for: LibreOffice takes a
// face of its own default Asian language, which may be any of them.
constexpr const char *kAsianLanguages[] = {"ja", "zh-cn", "zh-tw", "ko"};

const ComplexScript *complexScriptOf(char32_t c)
{
    for (const ComplexScript &script : kComplexScripts) {
        if (c >= script.first && c <= script.last)
            return &script;
    }
    return nullptr;
}

// The characters measured as Latin: set in the font's own face, or its
// fallback's where it lacks them, on the font's own line (Latin, Greek,
// Cyrillic, Armenian, Georgian, signs and symbols, emoji).
constexpr std::pair<char32_t, char32_t> kLatinRanges[] = {
    {0x0000, 0x058F},   {0x10A0, 0x10FF},   {0x1C80, 0x1CBF},   {0x1D00, 0x1FFF},   {0x2000, 0x2BFF},
    {0x2C60, 0x2C7F},   {0x2DE0, 0x2E7F},   {0xA640, 0xA69F},   {0xA700, 0xA7FF},   {0xAB30, 0xAB6F},
    {0xFB00, 0xFB17},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0xFFF0, 0xFFFF},   {0x1D400, 0x1D7FF},
    {0x1F000, 0x1FAFF}, {0xE0000, 0xE01EF},
};

Script scriptOf(char32_t c)
{
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xA960 && c <= 0xA97F)
        || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF))
        return Script::Asian;
    if (complexScriptOf(c))
        return Script::Complex;
    const bool latin = std::any_of(std::begin(kLatinRanges), std::end(kLatinRanges),
                                   [c](const auto &range) { return c >= range.first && c <= range.second; });
    return latin ? Script::Latin : Script::Unlisted;
}

// Whether LibreOffice gives a character no script of its own, and sets it
// in the script of the text around it: a blank, or a character of no
// script (Unicode's common and inherited ones: punctuation, symbols,
// emoji, regional indicators, joiners) outside the blocks it knows a
// script of (Basic Latin to Armenian and the other blocks below U+2000 are
// Latin or of their script to it, their digits and signs too).
bool hasNoScript(char32_t c)
{
    if (c == u' ' || c == 0xA0)
        return true;
    if (c < 0x2000 || scriptOf(c) != Script::Latin)
        return false;
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Common || script == QChar::Script_Inherited;
}

// A face of fontconfig's list for a name, opened when first read.
struct ListedFace {
    QByteArray file;
    int index = 0;
    FcCharSet *characters = nullptr; // kept for the process, as the list is
    FcLangSet *languages = nullptr; // likewise
    std::shared_ptr<OpenFace> open;
    bool tried = false;
    bool bold = false; // of a bold weight or heavier
};

// The faces fontconfig sorts for a family, a weight and a language: the
// first is the one printed with, the others its fallbacks (every face
// installed where every is set, else those that add characters to the ones
// before).  Read under the library's lock.
class FaceList
{
public:
    FaceList(FaceLibrary &library, const QByteArray &family, const char *language, bool bold, bool every)
    {
        FcPattern *pattern = FcPatternCreate();
        if (!family.isEmpty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // The language is set, so that the user's locale never chooses the faces.
        FcLangSet *languages = FcLangSetCreate();
        FcLangSetAdd(languages, reinterpret_cast<const FcChar8 *>(language));
        FcPatternAddLangSet(pattern, FC_LANG, languages);
        FcLangSetDestroy(languages);
        FcConfigSubstitute(library.config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet *sorted = FcFontSort(library.config, pattern, every ? FcFalse : FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        if (!sorted)
            return;
        for (int n = 0; n < sorted->nfont; ++n) {
            FcPattern *font = sorted->fonts[n];
            FcChar8 *file = nullptr;
            int index = 0;
            FcCharSet *characters = nullptr;
            FcLangSet *languages = nullptr;
            FcBool scalable = FcTrue;
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !scalable)
                continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            FcPatternGetCharSet(font, FC_CHARSET, 0, &characters);
            FcPatternGetLangSet(font, FC_LANG, 0, &languages);
            int weight = FC_WEIGHT_REGULAR;
            FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
            m_faces.push_back({QByteArray(reinterpret_cast<const char *>(file)), index,
                               characters ? FcCharSetCopy(characters) : nullptr,
                               languages ? FcLangSetCopy(languages) : nullptr, nullptr, false, weight >= FC_WEIGHT_DEMIBOLD});
        }
        FcFontSetDestroy(sorted);
    }

    // The first face that opens; nullptr where none does.
    ListedFace *first()
    {
        for (ListedFace &face : m_faces) {
            if (open(face))
                return &face;
        }
        return nullptr;
    }

    // The first face that has the character, with its glyph's index.
    ListedFace *firstWith(char32_t c, FT_UInt &glyphIndex)
    {
        for (ListedFace &face : m_faces) {
            if (face.characters && !FcCharSetHasChar(face.characters, c))
                continue;
            if (!open(face))
                continue;
            glyphIndex = FT_Get_Char_Index(face.open->face, c);
            if (glyphIndex != 0)
                return &face;
        }
        return nullptr;
    }

    // Every face written for the language that has the character, with its glyph's index.
    template<typename Take>
    void eachWith(char32_t c, const char *language, const Take &take)
    {
        for (ListedFace &face : m_faces) {
            if (!face.languages || FcLangSetHasLang(face.languages, reinterpret_cast<const FcChar8 *>(language)) != FcLangEqual)
                continue;
            if (face.characters && !FcCharSetHasChar(face.characters, c))
                continue;
            if (!open(face))
                continue;
            if (const FT_UInt glyphIndex = FT_Get_Char_Index(face.open->face, c))
                take(face, glyphIndex);
        }
    }

    // Every face of the weight (bold or not) that has the character, with
    // its glyph's index; every face of any weight that has it where none of
    // the weight has.
    template<typename Take>
    void eachHaving(char32_t c, bool bold, const Take &take)
    {
        for (const bool anyWeight : {false, true}) {
            bool found = false;
            for (ListedFace &face : m_faces) {
                if (!anyWeight && face.bold != bold)
                    continue;
                if (face.characters && !FcCharSetHasChar(face.characters, c))
                    continue;
                if (!open(face))
                    continue;
                if (const FT_UInt glyphIndex = FT_Get_Char_Index(face.open->face, c)) {
                    take(face, glyphIndex);
                    found = true;
                }
            }
            if (found)
                return;
        }
    }

private:
    static bool open(ListedFace &face)
    {
        if (!face.tried) {
            face.tried = true;
            face.open = openFace(faceLibrary(), face.file, face.index);
        }
        return face.open != nullptr;
    }

    std::vector<ListedFace> m_faces;
};

// The list for a family, a language and a weight, made once for the process
// (under the library's lock); every: of every face installed.
FaceList &faceList(const QByteArray &family, const char *language, bool bold, bool every = false)
{
    static auto *lists = new std::map<std::tuple<QByteArray, QByteArray, bool, bool>, std::unique_ptr<FaceList>>;
    auto &list = (*lists)[{family, QByteArray(language), bold, every}];
    if (!list)
        list = std::make_unique<FaceList>(faceLibrary(), family, language, bold, every);
    return *list;
}

const QByteArray kSansSerif = QByteArrayLiteral("sans-serif");

// The languages whose sans-serif face LibreOffice may take as its
// complex-text face wherever the workbook is printed: Hindi, its default
// where the system's locale is of no complex script (Noto Sans Devanagari
// where fonts-noto-core is installed, whose lines are a tenth taller than
// DejaVu Sans's), and the languages of the locales of the scripts written
// right to left, whose face it then sets all complex text in (under ar_EG
// Hebrew too: in Noto Sans Arabic where a desktop's fontconfig prefers it,
// whose lines are a third taller than Noto Sans Devanagari's).  Each is a
// candidate on every machine.  The faces of the other complex scripts'
// languages (Noto Sans Thai, Myanmar, Noto Kufi Arabic for Urdu, Noto Serif
// Tibetan) have lines up to 2.8 times as tall as a Latin line: taken
// everywhere, they would make every Hebrew or Arabic row that much higher.
// Such a face counts where it is the one of the machine that writes the
// workbook (its system locale's language: complexTextLists), which is
// mostly the machine that prints it.
constexpr const char *kComplexTextLanguages[] = {"hi", "ar", "he", "fa"};

// The script of a language's letters, as fontconfig's orthography for it
// lists them: Complex where one is of a script LibreOffice lays out as
// complex text, or of a script of no measured rule, which it may (such a
// locale's language is LibreOffice's complex-text language there); Asian
// where one is Chinese, Japanese or Korean; else Latin.
Script scriptOfLanguage(const QByteArray &language)
{
    if (language.isEmpty())
        return Script::Latin;
    const FcCharSet *letters = FcLangGetCharSet(reinterpret_cast<const FcChar8 *>(language.constData()));
    if (!letters && language == "zh") // fontconfig knows Chinese by its territories only
        letters = FcLangGetCharSet(reinterpret_cast<const FcChar8 *>("zh-cn"));
    if (!letters)
        return Script::Latin;
    bool asian = false;
    FcChar32 page[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(letters, page, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(letters, page, &next)) {
        for (int word = 0; word < FC_CHARSET_MAP_SIZE; ++word) {
            for (int bit = 0; bit < 32; ++bit) {
                if (!(page[word] & (FcChar32(1) << bit)))
                    continue;
                const Script script = scriptOf(base + word * 32 + bit);
                if (script == Script::Complex || script == Script::Unlisted)
                    return Script::Complex;
                asian = asian || script == Script::Asian;
            }
        }
    }
    return asian ? Script::Asian : Script::Latin;
}

bool lettersAreComplexText(const QByteArray &language)
{
    return scriptOfLanguage(language) == Script::Complex;
}

// Under the library's lock: the lists of the candidate complex-text faces,
// one for each face that heads one, made once for the process for each
// system language: the face LibreOffice takes with its own defaults first
// (the system language's where its letters are complex text, else
// Hindi's), then the other languages' of kComplexTextLanguages.
const std::vector<FaceList *> &complexTextLists(bool bold, const QByteArray &systemLanguage)
{
    static auto *lists = new std::map<std::pair<bool, QByteArray>, std::vector<FaceList *>>;
    auto &found = (*lists)[{bold, systemLanguage}];
    if (found.empty()) {
        std::vector<QByteArray> languages;
        if (lettersAreComplexText(systemLanguage))
            languages.push_back(systemLanguage);
        for (const char *language : kComplexTextLanguages)
            languages.emplace_back(language);
        std::vector<QByteArray> heads;
        for (const QByteArray &language : languages) {
            FaceList &list = faceList(kSansSerif, language.constData(), bold);
            const ListedFace *head = list.first();
            if (!head || std::find(heads.begin(), heads.end(), head->file) != heads.end())
                continue;
            heads.push_back(head->file);
            found.push_back(&list);
        }
    }
    return found;
}

class FontconfigFont final : public PrintedFont
{
public:
    FontconfigFont(const QString &family, bool bold, const QByteArray &systemLanguage)
        : m_family(family.toUtf8())
        , m_bold(bold)
        , m_systemLanguage(systemLanguage)
    {
        FaceLibrary &library = faceLibrary();
        if (!library.ready)
            return;
        std::lock_guard<std::mutex> guard(library.lock);
        m_systemScript = scriptOfLanguage(m_systemLanguage);
        m_own = &faceList(m_family, "en", bold);
        m_primary = m_own->first();
    }

    Glyph glyph(char32_t c) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (c < m_latin.size() && m_latin[c].lineSpacing > 0)
            return m_latin[c];
        if (c >= m_latin.size()) {
            if (const auto known = m_others.find(c); known != m_others.end())
                return known->second;
        }
        const Glyph measured = measure(c);
        if (c < m_latin.size())
            m_latin[c] = measured;
        else
            m_others.emplace(c, measured);
        return measured;
    }

    Glyph glyphBesideComplexText(char32_t c) override
    {
        return measuredOnce(m_besideComplexText, c, &FontconfigFont::measureBesideComplexText);
    }

    Glyph glyphInNoScriptText(char32_t c) override
    {
        return measuredOnce(m_inNoScriptText, c, &FontconfigFont::measureInNoScriptText);
    }

    std::vector<LineFace> lineFaces(char32_t c, TextKind kind) override
    {
        if (!m_primary) {
            const Glyph unread = unreadGlyph(c);
            return {{unread.drawnAscent, unread.drawnDescent}};
        }
        // The character's own faces, beside complex text, or in a text of no script.
        const bool beside = kind == TextKind::Complex && scriptOf(c) == Script::Latin && !QChar::isLetter(c);
        const std::size_t setting = kind == TextKind::NoScript ? 2 : beside ? 1 : 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const auto &known = m_lineFaces[setting];
            if (const auto found = known.find(c); found != known.end())
                return found->second;
        }
        std::vector<LineFace> faces;
        {
            FaceLibrary &library = faceLibrary();
            std::lock_guard<std::mutex> guard(library.lock);
            faces = measureLineFaces(c, beside, kind == TextKind::NoScript);
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_lineFaces[setting].emplace(c, faces);
        return faces;
    }

    double lineSpacing() const override { return m_primary ? m_primary->open->lineSpacing : unreadGlyph(u'x').lineSpacing; }
    double drawnAscent() const override { return m_primary ? m_primary->open->drawnAscent : unreadGlyph(u'x').drawnAscent; }
    double drawnDescent() const override { return m_primary ? m_primary->open->drawnDescent : unreadGlyph(u'x').drawnDescent; }
    QString faceFile() const override { return m_primary ? QString::fromUtf8(m_primary->file) : QString(); }

private:
    // The character as measure measures it from its own glyph, once.
    Glyph measuredOnce(std::unordered_map<char32_t, Glyph> &known, char32_t c,
                       Glyph (FontconfigFont::*measure)(char32_t, const Glyph &))
    {
        const Glyph own = glyph(c);
        std::lock_guard<std::mutex> guard(m_lock);
        if (const auto found = known.find(c); found != known.end())
            return found->second;
        const Glyph measured = (this->*measure)(c, own);
        known.emplace(c, measured);
        return measured;
    }

    // Under the library's lock: the character in one face, glyphIndex its glyph there.
    Glyph measureIn(const ListedFace &face, FT_UInt glyphIndex, char32_t c) const
    {
        double width = 0;
        if (face.open->strikePixels > 0) {
            // A bitmap scaled to the font: LibreOffice lays a colour emoji
            // out wider than its strike's advance (a flag of 1.25 sizes
            // takes 1.31 to 1.34 of a 9-point line on the screen), by a
            // rounding its tables do not tell: taken 15% wider.
            constexpr double kScaledBitmapWidening = 1.15;
            if (FT_Load_Glyph(face.open->face, glyphIndex, FT_LOAD_COLOR) == 0)
                width = face.open->face->glyph->advance.x / 64.0 / face.open->strikePixels * kScaledBitmapWidening;
        } else {
            FT_Fixed advance = 0;
            if (FT_Get_Advance(face.open->face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) == 0)
                width = static_cast<double>(advance) / face.open->unitsPerEm;
        }
        // Arabic letters join, most of them narrower than the forms
        // standing alone that the character map gives.
        if (c >= 0x0620 && c <= 0x06FF)
            width *= 0.8;
        // A bold font drawn with a regular face is emboldened a little wider.
        if (m_bold && !face.open->bold && width > 0)
            width *= 1.05;
        return {width, face.open->lineSpacing, face.open->drawnAscent, face.open->drawnDescent};
    }

    static void takeLarger(Glyph &glyph, const Glyph &other)
    {
        glyph.advance = std::max(glyph.advance, other.advance);
        glyph.lineSpacing = std::max(glyph.lineSpacing, other.lineSpacing);
        glyph.drawnAscent = std::max(glyph.drawnAscent, other.drawnAscent);
        glyph.drawnDescent = std::max(glyph.drawnDescent, other.drawnDescent);
    }

    // The lists whose first face with the character may print it: the
    // font's own (and its fallbacks), and for a complex script the
    // sans-serif faces of its language.
    std::vector<FaceList *> candidateLists(char32_t c, Script script) const
    {
        std::vector<FaceList *> lists{m_own};
        if (script == Script::Asian)
            lists.push_back(&faceList(kSansSerif, kAsianLanguages[0], m_bold));
        else if (script == Script::Complex)
            lists.push_back(&faceList(kSansSerif, complexScriptOf(c)->language, m_bold));
        return lists;
    }

    // The character in the faces that may draw it: the font's own (or the
    // fallback that has it), a CJK face, a complex script's faces.
    Glyph measure(char32_t c)
    {
        if (!m_primary)
            return unreadGlyph(c);
        FaceLibrary &library = faceLibrary();
        std::lock_guard<std::mutex> guard(library.lock);
        const Script script = scriptOf(c);
        if (script == Script::Unlisted)
            return measureUnlisted(c);
        Glyph measured = measureInLists(c, script);
        if (script == Script::Complex) {
            measured = laidOutAsComplexText(c, measured, true);
        } else if (script == Script::Latin && !measured.box) {
            // Set in the font's own face, whatever face draws it (a symbol
            // or an emoji of a fallback face): its lines are as high as the
            // font's own (LibreOffice prints a line of colour emoji in
            // 9-point Arial 9.98 points below the last, as one of letters).
            measured.lineSpacing = m_primary->open->lineSpacing;
            measured.drawnAscent = m_primary->open->drawnAscent;
            measured.drawnDescent = m_primary->open->drawnDescent;
        }
        return measured;
    }

    // Under the library's lock: the widest advance among the faces whose
    // lists may print the character, each list's first face with it.
    Glyph measureInLists(char32_t c, Script script)
    {
        const std::vector<FaceList *> lists = candidateLists(c, script);
        Glyph widest;
        bool found = false;
        const auto take = [&](const ListedFace &face, FT_UInt glyphIndex) {
            takeLarger(widest, measureIn(face, glyphIndex, c));
            found = true;
        };
        for (FaceList *list : lists) {
            FT_UInt glyphIndex = 0;
            if (const ListedFace *face = list->firstWith(c, glyphIndex))
                take(*face, glyphIndex);
        }
        // Which CJK face LibreOffice takes is its own list's choice (Noto CJK
        // where installed, though fontconfig may rank another first): every
        // face written for the script's languages that has the character.
        if (script == Script::Asian) {
            for (const char *language : kAsianLanguages)
                faceList(kSansSerif, language, m_bold).eachWith(c, language, take);
        }
        if (found)
            return widest;
        // No face has it: drawn as the box for a missing character of the
        // face of its script (the font's own for Latin), on a line as tall
        // as that face's and the font's own.
        const ListedFace *boxFace = script == Script::Latin ? m_primary : lists.back()->first();
        if (!boxFace)
            boxFace = m_primary;
        Glyph box{boxFace->open->missingAdvance, boxFace->open->lineSpacing, boxFace->open->drawnAscent,
                  boxFace->open->drawnDescent, true};
        takeLarger(box, {0, m_primary->open->lineSpacing, m_primary->open->drawnAscent, m_primary->open->drawnDescent});
        return box;
    }

    // Under the library's lock: a character as LibreOffice lays complex text
    // out.  It sets complex text in a face of its own, its complex-text
    // face (the sans-serif face of its default complex-text language, or of
    // the system locale's language: complexTextLists), the script's own face
    // where the system's locale is of that script, or the cell's font where
    // that has the script; the characters the face lacks are drawn with a
    // fallback face, and the lines are as high as the face they are set in
    // (the fallback's height does not count).  Which of them it takes cannot
    // be known here: the character is taken at its widest advance in any of
    // them and on the line of the tallest of them.  A character of no script
    // of its own (a blank, a digit, a sign) amid complex text is set in the
    // same face: inScript is false for it, and it keeps its own face's line
    // where that is taller.
    Glyph laidOutAsComplexText(char32_t c, Glyph measured, bool inScript)
    {
        std::vector<const OpenFace *> setIn;
        for (FaceList *list : complexTextLists(m_bold, m_systemLanguage)) {
            FT_UInt glyphIndex = 0;
            if (const ListedFace *face = list->firstWith(c, glyphIndex))
                measured.advance = std::max(measured.advance, measureIn(*face, glyphIndex, c).advance);
            setIn.push_back(list->first()->open.get());
        }
        if (inScript) {
            if (const ComplexScript *complex = complexScriptOf(c)) {
                if (const ListedFace *face = faceList(kSansSerif, complex->language, m_bold).first())
                    setIn.push_back(face->open.get());
            }
            if (FT_Get_Char_Index(m_primary->open->face, c) != 0)
                setIn.push_back(m_primary->open.get());
        }
        Glyph line;
        if (!inScript)
            line = measured;
        for (const OpenFace *face : setIn) {
            if (face->drawnAscent + face->drawnDescent > line.drawnAscent + line.drawnDescent)
                line = {0, face->lineSpacing, face->drawnAscent, face->drawnDescent};
        }
        measured.lineSpacing = line.lineSpacing;
        measured.drawnAscent = line.drawnAscent;
        measured.drawnDescent = line.drawnDescent;
        return measured;
    }

    // Under the library's lock: a character of a script the estimate has no
    // measured rule for, which LibreOffice may lay out as Latin (in the
    // font's face, drawn by a fallback where that lacks it) or as complex
    // text.  Erring high: it is taken at the widest advance of every face
    // installed that has it (of the font's weight where one has), and on
    // the tallest line of the faces it may be set in, the font's own and the
    // complex-text faces (a face that only draws it, as a fallback, does not
    // make LibreOffice's lines higher: Noto Sans Javanese's lines are 1.8
    // times Arial's, a Javanese name's in Arial are not); where no face has
    // it, as the font's box for a missing character.
    Glyph measureUnlisted(char32_t c)
    {
        Glyph widest;
        bool found = false;
        faceList(m_family, "en", m_bold, true).eachHaving(c, m_bold, [&](const ListedFace &face, FT_UInt glyphIndex) {
            widest.advance = std::max(widest.advance, measureIn(face, glyphIndex, c).advance);
            found = true;
        });
        if (!found)
            widest = {m_primary->open->missingAdvance, 0, 0, 0, true};
        widest.advance = laidOutAsComplexText(c, widest, false).advance;
        for (FaceList *list : complexTextLists(m_bold, m_systemLanguage)) {
            const OpenFace &face = *list->first()->open;
            takeLarger(widest, {0, face.lineSpacing, face.drawnAscent, face.drawnDescent});
        }
        takeLarger(widest, {0, m_primary->open->lineSpacing, m_primary->open->drawnAscent, m_primary->open->drawnDescent});
        return widest;
    }

    // Under the library's lock: the faces a line holding the character may
    // be set in (lineFaces), as measure and laidOutAsComplexText choose them.
    std::vector<LineFace> measureLineFaces(char32_t c, bool besideComplexText, bool inNoScriptText)
    {
        std::vector<LineFace> faces;
        const auto add = [&faces](const OpenFace &face) {
            const LineFace line{face.drawnAscent, face.drawnDescent};
            if (std::find(faces.begin(), faces.end(), line) == faces.end())
                faces.push_back(line);
        };
        const auto addComplexTextFaces = [&] {
            for (FaceList *list : complexTextLists(m_bold, m_systemLanguage))
                add(*list->first()->open);
        };
        const Script script = scriptOf(c);
        if (inNoScriptText) {
            // Set in the system language's script: its complex-text face
            // first where that is of a complex script, its CJK face where
            // it is Chinese, Japanese or Korean, else the font's own.
            if (m_systemScript == Script::Complex)
                addComplexTextFaces();
            if (m_systemScript == Script::Asian) {
                for (const char *language : kAsianLanguages) {
                    if (const ListedFace *face = faceList(kSansSerif, language, m_bold).first())
                        add(*face->open);
                }
            }
            add(*m_primary->open);
            addComplexTextFaces();
        } else if (script == Script::Latin) {
            if (besideComplexText)
                addComplexTextFaces();
            add(*m_primary->open);
        } else if (script == Script::Asian) {
            for (const char *language : kAsianLanguages)
                faceList(kSansSerif, language, m_bold).eachWith(c, language, [&](const ListedFace &face, FT_UInt) { add(*face.open); });
            for (FaceList *list : candidateLists(c, script)) {
                FT_UInt glyphIndex = 0;
                if (const ListedFace *face = list->firstWith(c, glyphIndex))
                    add(*face->open);
            }
            // LibreOffice's own list of CJK faces takes Noto CJK where it is
            // installed, taller than the others: the tallest first.
            std::stable_sort(faces.begin(), faces.end(), [](const LineFace &a, const LineFace &b) {
                return a.ascent + a.descent > b.ascent + b.descent;
            });
        } else if (script == Script::Complex) {
            addComplexTextFaces();
            if (const ListedFace *face = faceList(kSansSerif, complexScriptOf(c)->language, m_bold).first())
                add(*face->open);
            if (FT_Get_Char_Index(m_primary->open->face, c) != 0)
                add(*m_primary->open);
        } else {
            addComplexTextFaces();
            add(*m_primary->open);
        }
        if (faces.empty())
            add(*m_primary->open);
        return faces;
    }

    Glyph measureBesideComplexText(char32_t c, const Glyph &own)
    {
        if (!m_primary)
            return own;
        FaceLibrary &library = faceLibrary();
        std::lock_guard<std::mutex> guard(library.lock);
        return laidOutAsComplexText(c, own, false);
    }

    // A character of a text of no script: LibreOffice sets such a text in
    // the script of the system language: in the font's own face under a
    // locale of Latin letters, in its complex-text face under one of a
    // complex script (laidOutAsComplexText: the faces of the locales that
    // may print it anywhere, and the system locale's), in its CJK face
    // under a Chinese, Japanese or Korean one, where the workbook is
    // written under such a locale (Noto CJK's lines are a quarter taller
    // than Arial's).  Taken at the widest advance and on the tallest line
    // of them.
    Glyph measureInNoScriptText(char32_t c, const Glyph &own)
    {
        if (!m_primary)
            return own;
        FaceLibrary &library = faceLibrary();
        std::lock_guard<std::mutex> guard(library.lock);
        Glyph measured = laidOutAsComplexText(c, own, false);
        if (m_systemScript != Script::Asian)
            return measured;
        for (const char *language : kAsianLanguages) {
            FaceList &list = faceList(kSansSerif, language, m_bold);
            FT_UInt glyphIndex = 0;
            if (const ListedFace *face = list.firstWith(c, glyphIndex))
                measured.advance = std::max(measured.advance, measureIn(*face, glyphIndex, c).advance);
            if (const ListedFace *head = list.first())
                takeLarger(measured, {0, head->open->lineSpacing, head->open->drawnAscent, head->open->drawnDescent});
        }
        return measured;
    }

    QByteArray m_family;
    bool m_bold = false;
    QByteArray m_systemLanguage; // the language of the system's locale where the workbook is printed
    Script m_systemScript = Script::Latin; // of its letters (scriptOfLanguage)
    FaceList *m_own = nullptr;
    ListedFace *m_primary = nullptr;
    std::mutex m_lock;
    std::array<Glyph, 0x3000> m_latin{};
    std::unordered_map<char32_t, Glyph> m_others;
    std::unordered_map<char32_t, Glyph> m_besideComplexText;
    std::unordered_map<char32_t, Glyph> m_inNoScriptText;
    // Of a character in its own faces, beside complex text, in a text of no script.
    std::array<std::unordered_map<char32_t, std::vector<LineFace>>, 3> m_lineFaces;
};

// A character that takes away the break before it: East Asian
// closing punctuation and small kana stay on the line of the character before.
bool staysWithCharacterBefore(char32_t c)
{
    switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF01:
    case 0xFF09: case 0xFF3D: case 0xFF5D: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
    case 0x3015: case 0x30FC: case 0x3005: case 0x309D: case 0x309E: case 0x30FD: case 0x30FE:
        return true;
    default:
        return (c >= 0x3041 && c <= 0x3049 && c % 2 == 1) || (c >= 0x30A1 && c <= 0x30A9 && c % 2 == 1)
            || c == 0x3063 || c == 0x30C3 || c == 0x3083 || c == 0x3085 || c == 0x3087 || c == 0x30E3 || c == 0x30E5
            || c == 0x30E7;
    }
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define TVO_PRINTED_FONT_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TVO_PRINTED_FONT_LEAK_CHECK 1
#endif
#endif
#ifdef TVO_PRINTED_FONT_LEAK_CHECK
// fontconfig 2.14.1 loses a few hundred bytes of an expression while it
// reads its configuration files, once a process: not ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

PrintedFont::Glyph PrintedFont::glyphInText(char32_t c, TextKind kind)
{
    if (kind == TextKind::Complex && scriptOf(c) == Script::Latin && !QChar::isLetter(c))
        return glyphBesideComplexText(c);
    if (kind == TextKind::NoScript)
        return glyphInNoScriptText(c);
    return glyph(c);
}

PrintedFont::TextKind textKind(const QString &text)
{
    if (hasComplexScript(text))
        return PrintedFont::TextKind::Complex;
    bool any = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        if (c == u'\n' || c == u'\r')
            continue;
        if (!hasNoScript(c))
            return PrintedFont::TextKind::Plain;
        any = true;
    }
    return any ? PrintedFont::TextKind::NoScript : PrintedFont::TextKind::Plain;
}

bool hasComplexScript(const QString &text)
{
    // A character of a script of no measured rule may be laid out as complex
    // text too (its blanks and digits set in the complex-text face).
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        if (c < 0x0590)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        const Script script = scriptOf(c);
        if (script == Script::Complex || script == Script::Unlisted)
            return true;
    }
    return false;
}

std::shared_ptr<PrintedFont> PrintedFont::of(const QString &family, bool bold)
{
    static const QByteArray systemLanguage = systemLanguageForPrinting();
    return of(family, bold, systemLanguage);
}

std::shared_ptr<PrintedFont> PrintedFont::of(const QString &family, bool bold, const QByteArray &systemLanguage)
{
    static std::mutex lock;
    static auto *fonts = new QHash<QString, std::shared_ptr<PrintedFont>>; // kept for the process
    const QString key = family.toCaseFolded() + (bold ? QStringLiteral("|b|") : QStringLiteral("|r|")) + QString::fromLatin1(systemLanguage);
    std::lock_guard<std::mutex> guard(lock);
    auto known = fonts->find(key);
    if (known == fonts->end())
        known = fonts->insert(key, std::make_shared<FontconfigFont>(family, bold, systemLanguage));
    return *known;
}

QByteArray localeLanguage(const QByteArray &locale)
{
    qsizetype end = 0;
    while (end < locale.size() && ((locale[end] >= 'a' && locale[end] <= 'z') || (locale[end] >= 'A' && locale[end] <= 'Z')))
        ++end;
    const QByteArray language = locale.left(end).toLower();
    return language == "c" || language == "posix" ? QByteArray() : language;
}

QByteArray systemLocaleForPrinting()
{
    // The first that is set, as LibreOffice reads them (a variable set
    // empty counts as set: it is then the C locale).
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char *value = std::getenv(variable))
            return QByteArray(value);
    }
    return {};
}

QByteArray systemLanguageForPrinting()
{
    return localeLanguage(systemLocaleForPrinting());
}

double drawnLinePitchPoints(double ascent, double descent, double fontPoints)
{
    // Tenths of a point, halves rounded up; the sum in hundredths of a millimetre.
    const auto tenths = [fontPoints](double extent) { return std::floor(fontPoints * 10 * extent + 0.5); };
    const double hundredthsOfMillimetre = std::round((tenths(ascent) + tenths(descent)) / 10 * 2540 / 72);
    return hundredthsOfMillimetre * 72 / 2540;
}

// Whether a character is of a script written without blanks between its
// words, which LibreOffice breaks by a dictionary of its own.
bool writtenWithoutBlanks(char32_t c)
{
    return (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF);
}

double columnTextPoints(double columnWidth)
{
    // The widest line LibreOffice keeps whole, measured at widths 10 to 60.
    return std::max(std::floor(7.2 * columnWidth - 5), 7.0) * 0.75;
}

namespace {

// wrappedTextPoints; lineCharacters, when given, receives the characters of
// each line (its blanks left out).
double layOutWrappedText(const QString &text, double linePoints, double fontPoints, PrintedFont &font, double widen, int *lines,
                         std::vector<std::u32string> *lineCharacters)
{
    // Laid out as LibreOffice lays it out on the screen, the font in whole
    // pixels (96 to the inch) and each advance in whole pixels, and as it
    // prints it, at the font's own size (10 points: 13.33 pixels, where the
    // screen has 13): each advance the wider of the two (in whole pixels of
    // each), so that a line breaks no later than on either.
    const double fontPixels = std::max(std::round(fontPoints * 4 / 3), 1.0);
    const double printedPixels = fontPoints * 4 / 3;
    const double linePixels = linePoints * 4 / 3;
    const PrintedFont::TextKind kind = textKind(text);
    const double emptySpacing = font.lineSpacing();
    // A line's height: the tallest ascent and descent of its faces (and of
    // the font's own), each in whole pixels; the first line at least as
    // high as the tallest face's spacing with its line gap, which a row of
    // one line is given.
    const auto lineHeight = [&](const PrintedFont::Glyph &tallest, bool first) {
        const auto pixels = [&](double extent) { return std::floor(fontPixels * extent + 0.5); };
        const double ascent = std::max(tallest.drawnAscent, font.drawnAscent());
        const double descent = std::max(tallest.drawnDescent, font.drawnDescent());
        double height = pixels(ascent) + pixels(descent);
        if (first)
            height = std::max(height, std::ceil(fontPoints * 4 / 3 * std::max(tallest.lineSpacing, emptySpacing) - 0.01));
        // Never less than the pitch the line prints at.
        return std::max(height * 0.75, drawnLinePitchPoints(ascent, descent, fontPoints));
    };
    double total = 0;
    int count = 0;
    double line = 0; // the width of the line so far, in pixels
    PrintedFont::Glyph tallest; // the line's tallest faces
    double blank = 0; // the blanks between the line and the word being read
    std::vector<PrintedFont::Glyph> word; // the characters read, not yet on the line (advances in pixels)
    std::u32string wordCharacters; // likewise, where lineCharacters is given
    std::u32string characters; // of the line so far, likewise
    double wordWidth = 0;
    bool wordWithoutBlanks = false; // a run of a script written without blanks
    const auto takeTaller = [&](const PrintedFont::Glyph &glyph) {
        tallest.lineSpacing = std::max(tallest.lineSpacing, glyph.lineSpacing);
        tallest.drawnAscent = std::max(tallest.drawnAscent, glyph.drawnAscent);
        tallest.drawnDescent = std::max(tallest.drawnDescent, glyph.drawnDescent);
    };
    const auto endLine = [&] {
        total += lineHeight(tallest, count == 0);
        ++count;
        line = 0;
        tallest = {};
        if (lineCharacters)
            lineCharacters->push_back(std::exchange(characters, {}));
    };
    const auto endWord = [&] {
        if (word.empty())
            return;
        if (line > 0 && line + blank + wordWidth > linePixels)
            endLine();
        if (line == 0 && wordWidth > linePixels) {
            // A word wider than a line fills lines of its own, cut near the
            // edge: a spreadsheet program may end such a line a character
            // sooner (at a hyphen, or before the character that reaches the
            // edge), so a line is taken to hold one character less.  A run
            // of a script written without blanks is broken between its
            // words, which cannot be known here: its lines are taken to
            // hold 85% of what fits (LibreOffice's lines of Thai end up to
            // 15% short).
            const double room = wordWithoutBlanks ? linePixels * 0.85 : linePixels;
            for (std::size_t n = 0; n < word.size(); ++n) {
                const PrintedFont::Glyph &piece = word[n];
                if (line > 0 && line + 2 * piece.advance > room)
                    endLine();
                line += piece.advance;
                takeTaller(piece);
                if (lineCharacters)
                    characters += wordCharacters[n];
            }
        } else {
            line += (line > 0 ? blank : 0) + wordWidth;
            for (const PrintedFont::Glyph &piece : word)
                takeTaller(piece);
            characters += wordCharacters;
        }
        word.clear();
        wordCharacters.clear();
        wordWidth = 0;
        wordWithoutBlanks = false;
        blank = 0;
    };
    const double perSize = fontPixels * widen;
    const double printedPerSize = printedPixels * widen;
    const auto advanceOf = [&](double advance) {
        return std::max(std::floor(advance * perSize + 0.5), std::floor(advance * printedPerSize + 0.5));
    };
    // A box is drawn at the font's own size, unrounded.
    const double boxPerSize = fontPoints * 4 / 3 * widen;
    const qsizetype size = text.size();
    bool flagBegun = false; // the last character the first regional indicator of a flag
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        if (c == u'\n') {
            endWord();
            endLine();
            blank = 0;
            continue;
        }
        if (c == u'\r')
            continue;
        PrintedFont::Glyph glyph = font.glyphInText(c, kind);
        // Two regional indicators are one flag, drawn as one glyph by a face
        // that has them (as two boxes where none has).
        const bool regionalIndicator = c >= 0x1F1E6 && c <= 0x1F1FF && !glyph.box;
        if (regionalIndicator && flagBegun) {
            flagBegun = false;
            continue;
        }
        flagBegun = regionalIndicator;
        if (c == u' ' || c == u'\t') {
            endWord();
            blank += advanceOf(glyph.advance);
            continue;
        }
        const bool wide = isWideCharacter(c);
        // A wide character may start a line, unless it is closing punctuation.
        if (wide && !staysWithCharacterBefore(c))
            endWord();
        glyph.advance = glyph.box ? glyph.advance * boxPerSize : advanceOf(glyph.advance);
        word.push_back(glyph);
        if (lineCharacters)
            wordCharacters += c;
        wordWidth += glyph.advance;
        wordWithoutBlanks = wordWithoutBlanks || writtenWithoutBlanks(c);
        const char32_t next = i + 1 < size ? char32_t(text.at(i + 1).unicode()) : 0;
        // A line may break after a wide character, and after a hyphen that a
        // letter or a digit follows; never after a solidus (LibreOffice
        // keeps "Supply/Return" and "1823/466" whole), nor inside a run of a
        // script written without blanks (Thai).
        if ((wide && !staysWithCharacterBefore(next)) || (c == u'-' && next != 0 && QChar::isLetterOrNumber(next)))
            endWord();
    }
    endWord();
    endLine();
    if (lines)
        *lines = count;
    return total;
}

} // namespace

double wrappedTextPoints(const QString &text, double linePoints, double fontPoints, PrintedFont &font, double widen, int *lines)
{
    return layOutWrappedText(text, linePoints, fontPoints, font, widen, lines, nullptr);
}

std::optional<double> wholeLinesPoints(const QString &text, double linePoints, double fontPoints, PrintedFont &font,
                                       double greatestPoints)
{
    std::vector<std::u32string> lines;
    layOutWrappedText(text, linePoints, fontPoints, font, 1, nullptr, &lines);
    const PrintedFont::TextKind kind = textKind(text);
    // The faces each character may be set in, read once a character.
    std::map<char32_t, std::vector<PrintedFont::LineFace>> facesOf;
    std::vector<PrintedFont::LineFace> choices; // the faces some character may or may not be set in
    for (const std::u32string &line : lines) {
        for (const char32_t c : line) {
            auto known = facesOf.find(c);
            if (known != facesOf.end())
                continue;
            known = facesOf.emplace(c, font.lineFaces(c, kind)).first;
            if (known->second.size() < 2)
                continue;
            for (const PrintedFont::LineFace &face : known->second) {
                if (std::find(choices.begin(), choices.end(), face) == choices.end())
                    choices.push_back(face);
            }
        }
    }
    const PrintedFont::LineFace own{font.drawnAscent(), font.drawnDescent()};
    // Where LibreOffice's lines end with each choice (the first with its own
    // defaults): every character that may be set in the chosen face set in
    // it, the others in the first of theirs; a line as high as its tallest
    // ascent and descent, at the pitch LibreOffice prints it at.
    const auto endsOfLines = [&](const PrintedFont::LineFace *choice) {
        std::vector<double> ends;
        double end = 0;
        for (const std::u32string &line : lines) {
            PrintedFont::LineFace tallest;
            for (const char32_t c : line) {
                const std::vector<PrintedFont::LineFace> &faces = facesOf.at(c);
                const PrintedFont::LineFace *face = &faces.front();
                if (choice && std::find(faces.begin(), faces.end(), *choice) != faces.end())
                    face = choice;
                tallest.ascent = std::max(tallest.ascent, face->ascent);
                tallest.descent = std::max(tallest.descent, face->descent);
            }
            if (line.empty())
                tallest = own;
            end += drawnLinePitchPoints(tallest.ascent, tallest.descent, fontPoints);
            if (end > greatestPoints + fontPoints * 2)
                break;
            ends.push_back(end);
        }
        return ends;
    };
    std::vector<std::vector<double>> ends{endsOfLines(nullptr)};
    for (const PrintedFont::LineFace &choice : choices)
        ends.push_back(endsOfLines(&choice));
    // A row ends a little above a line's end, so that the line after it
    // starts below the row's edge even where the pitch is a hair longer than
    // read, and at most a tenth of the font's size below it.
    constexpr double kShortfallPoints = 0.3;
    const double reach = kShortfallPoints + fontPoints / 10;
    const auto endsOnWholeLine = [&](const std::vector<double> &lineEnds, double height) {
        const auto next = std::lower_bound(lineEnds.begin(), lineEnds.end(), height + kShortfallPoints - 1e-9);
        return next != lineEnds.end() && *next - height <= reach + 1e-9;
    };
    // The highest row that ends on a whole line with the most choices, the
    // default's always: tried from each of the default's lines, highest
    // first, down to half the greatest height (whole lines of each pitch
    // meet within a few lines).
    std::optional<double> best;
    std::size_t bestCount = 0;
    const std::vector<double> &defaults = ends.front();
    for (auto end = defaults.rbegin(); end != defaults.rend() && *end >= greatestPoints / 2; ++end) {
        for (double height = *end - kShortfallPoints; height >= *end - reach - 1e-9; height -= 0.05) {
            if (height > greatestPoints || height <= 0)
                continue;
            std::size_t count = 0;
            for (const std::vector<double> &lineEnds : ends)
                count += endsOnWholeLine(lineEnds, height);
            if (count > bestCount) {
                best = height;
                bestCount = count;
            }
            if (count == ends.size())
                return best;
        }
    }
    return best;
}
