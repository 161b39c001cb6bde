// The scanner's plain-text read: it gives what readText gives for a plain
// text and its exact end tag, and leaves every other content unread, so that
// readText then reads (or refuses) it as before.
#include "platform/workbook/XmlScanner.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

struct PlainCase {
    const char *xml;     // <r><v>...</r>: the read starts after <v>
    bool plain;          // readPlainText takes it
    const char *text;    // what readText (or readPlainText) gives
    bool readTextWorks;  // readText succeeds on what is left
};

TEST(XmlScannerTest, PlainTextReadsAsReadTextOrLeavesTheElementUnread)
{
    const PlainCase cases[] = {
        {"<r><v>Design review</v><n/></r>", true, "Design review", true},
        {"<r><v></v><n/></r>", true, "", true},
        {"<r><v>  </v><n/></r>", true, "  ", true},
        {"<r><v>PT8H0M0S</v><n/></r>", true, "PT8H0M0S", true},
        {"<r><v>a &amp; b</v><n/></r>", false, "a & b", true},
        {"<r><v>&#65;</v><n/></r>", false, "A", true},
        {"<r><v>line\r\nend</v><n/></r>", false, "line\nend", true},
        {"<r><v>x<![CDATA[<y>]]></v><n/></r>", false, "x<y>", true},
        {"<r><v>x<!-- note -->y</v><n/></r>", false, "xy", true},
        {"<r><v>x<?pi data?>y<!---->z</v><n/></r>", false, "xyz", true},
        {"<r><v>x<!-- not closed</v><n/></r>", false, "x", false},
        {"<r><v>x<i>y</i>z</v><n/></r>", false, "xz", true},
        {"<r><v>x</v ><n/></r>", false, "x", true},
        {"<r><v>x</vv><n/></r>", false, "x", false},
        {"<r><v>x</w><n/></r>", false, "x", false},
        {"<r><v>x</v", false, "x", false},
        {"<r><v>no end", false, "no end", false},
    };
    for (const PlainCase &c : cases) {
        SCOPED_TRACE(c.xml);
        const std::string xml = c.xml;
        XmlScanner scanner(xml.data(), xml.data() + xml.size());
        ASSERT_EQ(scanner.next(), XmlScanner::Token::StartElement);
        ASSERT_EQ(scanner.next(), XmlScanner::Token::StartElement);
        ASSERT_EQ(scanner.name(), "v");
        const std::size_t before = scanner.tokenEnd();
        std::string_view plain;
        EXPECT_EQ(scanner.readPlainText(plain), c.plain);
        if (c.plain) {
            EXPECT_EQ(plain, c.text);
            // The text lies in the scanned bytes.
            EXPECT_EQ(plain.data(), xml.data() + before);
        } else {
            EXPECT_EQ(scanner.tokenEnd(), before);
            std::string text;
            EXPECT_EQ(scanner.readText(text), c.readTextWorks);
            if (c.readTextWorks) {
                EXPECT_EQ(text, c.text);
            }
        }
        if (c.plain || c.readTextWorks) {
            // The element's end is read: the scanner stands where readText leaves it.
            EXPECT_EQ(scanner.depth(), 1);
            EXPECT_EQ(scanner.next(), XmlScanner::Token::StartElement);
            EXPECT_EQ(scanner.name(), "n");
        }
    }
}

// The text limit holds for the plain read too: a longer plain text is left to readText.
TEST(XmlScannerTest, PlainTextKeepsTheTextLimit)
{
    const std::string xml = "<r><v>0123456789</v></r>";
    XmlScanner scanner(xml.data(), xml.data() + xml.size());
    scanner.setTextLimit(4);
    ASSERT_EQ(scanner.next(), XmlScanner::Token::StartElement);
    ASSERT_EQ(scanner.next(), XmlScanner::Token::StartElement);
    std::string_view plain;
    EXPECT_FALSE(scanner.readPlainText(plain));
    std::string text;
    EXPECT_FALSE(scanner.readText(text));
    EXPECT_TRUE(scanner.textTooLong());
    // The rest of the text is passed over, and what follows reads.
    const std::string more = "<r><v>0123&amp;456789<![CDATA[<x>]]></v><w>ok</w></r>";
    XmlScanner after(more.data(), more.data() + more.size());
    after.setTextLimit(4);
    ASSERT_EQ(after.next(), XmlScanner::Token::StartElement);
    ASSERT_EQ(after.next(), XmlScanner::Token::StartElement);
    text.clear();
    EXPECT_FALSE(after.readText(text));
    EXPECT_TRUE(after.skipElement());
    ASSERT_EQ(after.next(), XmlScanner::Token::StartElement);
    text.clear();
    EXPECT_TRUE(after.readText(text));
    EXPECT_FALSE(after.textTooLong());
    EXPECT_EQ(text, "ok");
}

} // namespace
