/*
 * Checks the text table and the decimal formatting, both of which depend on the language last
 * given to Net::SetLanguage. One test compares chosen Portuguese rows, one walks the whole table
 * for gaps, and one compares the display and standard forms of numbers. The fixture puts English
 * back after each test, because the language outlives the test that set it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/LangSupport.h"
#include "core/NetConfig.h"

namespace {

class LangTest : public ::testing::Test {
  protected:
    // TableIsCompleteAndEnglishIsTheIdentity never sets a language itself and expects English, so
    // a test that left Portuguese behind would break it.
    void TearDown() override { Net::SetLanguage("English"); }
};

TEST_F(LangTest, PortugueseRowsAsGiven) {
    Net::SetLanguage("Portuguese");
    struct Case {
        const char* english;
        const char* portuguese;
    };
    // A text without a row comes back unchanged, as the last two cases show. Some keys end in a
    // blank that the translation keeps, because a reason is meant to follow directly: "Your bet
    // failed, " becomes "Sua aposta falhou, ".
    const Case cases[] = {
        {"Coming soon", "Em breve"},
        {"Your bet failed, ", "Sua aposta falhou, "},
        {"Your cash out failed, ", "Seu saque falhou, "},
        {"New Version ", "Nova versão "},
        {"Congratulations! You got", "Parabéns! Você tem"},
        {"Please enter your UPI account", "Por favor, insira seu CPF"},
        {"Withdrawal", "Saque"},
        {"Numbers of promote", "Promoção"},
        {"Contract Money", "Dinheiro"},
        {"Contract Count", "Contagem"},
        {"Balance", "Saldo"},
        {"Half Time", "Intervalo"},
        {"Full Time Score", "Pontuação FT"},
        {"Half Time Score", "Pontuação HT"},
        {"loading", "Carregando"},
        {"Status", "Status"},
        {"Order", "Pedido"},
        {"Match ID", "ID da partida"},
        {"League", "Liga"},
        {"Total", "Total"},                        // the same word in both
        {"coming soon", "coming soon"},            // keys are exact, case included
        {"Your bet failed,", "Your bet failed,"},  // ... and trailing blanks
    };
    for (const Case& c : cases) EXPECT_EQ(LangSupport::GetText(c.english), c.portuguese) << c.english;
}

TEST_F(LangTest, TableIsCompleteAndEnglishIsTheIdentity) {
    ASSERT_EQ(LangSupport::_mLangMap.size(), 1u);
    // Words Portuguese writes as English does; any other row that reads the same was left English.
    const std::set<std::string> same{"Status", "ID", "Total"};
    std::set<std::string> unchanged;
    for (auto& [english, portuguese] : LangSupport::_mPrTextMap) {
        EXPECT_FALSE(portuguese.empty()) << english;
        EXPECT_EQ(LangSupport::GetText(english), english);  // English: every key comes back
        if (english == portuguese) unchanged.insert(english);
    }
    // Comparing whole sets works both ways: a row left in English adds a word, and a listed word
    // that gets translated or removed leaves one missing.
    EXPECT_EQ(unchanged, same);
}

TEST_F(LangTest, DecimalSeparators) {
    struct Case {
        const char* language;
        const char* in;
        const char* display;
        const char* standard;
    };
    // Display follows the language, so Portuguese turns each dot into a comma, while the standard
    // form turns a comma into a dot in either language. Neither knows about grouping: "1.000.000"
    // becomes "1,000,000" for display and stays as it is in standard form.
    const Case cases[] = {
        {"Portuguese", "1234.50", "1234,50", "1234.50"},
        {"English", "1234.50", "1234.50", "1234.50"},
        {"Portuguese", "10,5", "10,5", "10.5"},
        {"English", "10,5", "10,5", "10.5"},
        {"Portuguese", "1.000.000", "1,000,000", "1.000.000"},
        {"Portuguese", "", "", ""},
    };
    for (const Case& c : cases) {
        Net::SetLanguage(c.language);
        EXPECT_EQ(LangSupport::formatDecimal(c.in), c.display) << c.language << " " << c.in;
        EXPECT_EQ(LangSupport::formatToStandardDecimal(c.in), c.standard) << c.language << " " << c.in;
    }
}

}  // namespace
