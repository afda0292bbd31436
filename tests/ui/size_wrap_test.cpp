// A size never wraps between its number and its unit: in every language, in that language's interface
// face, a size word-wrapped into a box narrower than itself stays on one line, and the headline that ends
// with it breaks before the number, never after it. The space that joins them is drawn as a space.
#include "draw_support.h"

#include "services/i18n/size_format.h"
#include "services/i18n/translate.h"
#include "ui/gdi_objects.h"
#include "ui/text_list.h"
#include "ui/ui_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace pm;

constexpr int PixelSize = 23;

class SizeWrap : public testing::Test {
protected:
    void TearDown() override { currentLanguage = saved_; }
    int saved_ = currentLanguage;
};

ui::TextItem wrapped(const std::wstring& text, const wchar_t* face, LONG width) {
    ui::TextItem item;
    item.text = text;
    item.fontFace = face;
    item.rect = RECT{0, 0, width, 400};
    item.pixelSize = item.minPixelSize = PixelSize;  // measured as it is, never shrunk
    item.bold = 1;
    item.singleLine = 0;
    item.format = isRightToLeft() ? (DT_RIGHT | DT_RTLREADING) : DT_LEFT;
    return item;
}

SIZE measure(const std::wstring& text, const wchar_t* face, LONG width, bool singleLine = false) {
    ui::TextItem item = wrapped(text, face, width);
    item.singleLine = singleLine;
    return ui::fitTextItem(ui::fontCache, item);
}

// Width of the ink of the text's first line, drawn as the text list draws a word-wrapped text (DrawTextW
// with DT_WORDBREAK in the item's font), at the width; not clipped and without an ellipsis, so a line that
// overflows shows whole.
LONG firstLineInk(const std::wstring& text, const wchar_t* face, LONG width, int lineHeight) {
    const ui::TextItem item = wrapped(text, face, width);
    test::Dib dib(static_cast<int>(width) * 2 + 400, lineHeight * 4);
    test::drawUnclipped(dib.dc(), item, RECT{200, 0, 200 + width, lineHeight * 4}, DT_WORDBREAK);
    LONG left = dib.width(), right = 0;
    for (int y = 0; y < lineHeight; ++y) {
        for (int x = 0; x < dib.width(); ++x) {
            if (dib.rgb(x, y) == 0xFFFFFF) continue;
            left = std::min<LONG>(left, x);
            right = std::max<LONG>(right, x + 1);
        }
    }
    return right > left ? right - left : 0;
}

// Where a line ends, its ink is as wide as the text up to there drawn alone: a first line whose ink matches
// that of the text up to the number ended with the number. Each text in a box just too narrow for it: the
// size alone (nowhere else to break) and the headline that ends with it. A short and the longest size.
TEST_F(SizeWrap, NumberAndUnitStayOnOneLineInEveryLanguage) {
    for (int language = 0; language < LanguageCount; ++language) {
        currentLanguage = language;
        const wchar_t* face = ui::pickUiFontFace(LanguageCodes[language]);
        const std::wstring prefix = translate(L"Можно освободить") + L" ";
        for (const std::uint64_t bytes : {18769511ULL, 18446744073709551615ULL}) {
            const std::wstring size = formatSize(bytes);
            const std::wstring number = size.substr(0, size.find_first_of(L" \u00A0"));
            ASSERT_LT(number.size(), size.size()) << LanguageCodes[language] << ": no unit";
            const LONG lineHeight = measure(size, face, 4000, true).cy;
            for (const std::wstring& start : {std::wstring(), prefix}) {
                const SIZE whole = measure(start + size, face, 4000, true);
                ASSERT_GT(whole.cx, 0) << LanguageCodes[language];
                EXPECT_GT(std::abs(firstLineInk(start + size, face, whole.cx - 2, lineHeight) -
                                   firstLineInk(start + number, face, 4000, lineHeight)),
                          1)
                    << LanguageCodes[language] << " " << bytes << (start.empty() ? ": the size" : ": the headline")
                    << " broke after the number";
            }
        }
    }
}

// The no-break space draws nothing and takes a space's width in every interface face, so a size reads the
// same as with a plain space.
TEST_F(SizeWrap, EveryInterfaceFaceDrawsTheNoBreakSpaceAsASpace) {
    for (int language = 0; language < LanguageCount; ++language) {
        const wchar_t* face = ui::pickUiFontFace(LanguageCodes[language]);
        for (const bool bold : {false, true}) {
            ui::GdiObject<HFONT> font(CreateFontW(-PixelSize, 0, 0, 0, bold ? 600 : 400, FALSE, FALSE, FALSE,
                                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                                  ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face));
            ASSERT_NE(font.get(), nullptr);
            test::Dib dib(200, 60);
            const HGDIOBJ old = SelectObject(dib.dc(), font.get());
            WORD glyph = 0;
            EXPECT_EQ(GetGlyphIndicesW(dib.dc(), L"\u00A0", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS), 1u);
            EXPECT_NE(glyph, 0xFFFF) << LanguageCodes[language] << ": no glyph for U+00A0";
            SIZE plain{}, noBreak{};
            GetTextExtentPoint32W(dib.dc(), L"5 GB", 4, &plain);
            GetTextExtentPoint32W(dib.dc(), L"5\u00A0GB", 4, &noBreak);
            EXPECT_EQ(noBreak.cx, plain.cx) << LanguageCodes[language] << (bold ? " bold" : "");
            TextOutW(dib.dc(), 10, 10, L"\u00A0", 1);
            EXPECT_EQ(dib.inkBounds(0xFFFFFFFF).right, 0) << LanguageCodes[language] << ": U+00A0 left ink";
            SelectObject(dib.dc(), old);
        }
    }
}

}  // namespace
