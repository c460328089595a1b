// The games' scenes as a player sees them, with every behaviour the client registers: what a
// banner or a plane covers, what a rules dialog leaves tappable, and what a caption shows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Behaviours.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "games/tables/AbChip.h"
#include "games/tables/PokerCard.h"
#include "games/tables/TableChips.h"
#include "kit/FakeHttp.h"
#include "kit/ScreenTest.h"
#include "platform/sdl/Layout.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/TextRaster.h"
#include "ui/Controls.h"
#include "ui/Registry.h"
#include "ui/Touch.h"
#include "widgets/PagedTable.h"

namespace {

std::string Describe(const ui::Rect& r) {
    std::ostringstream out;
    out << "[" << r.x0 << "," << r.y0 << " .. " << r.x1 << "," << r.y1 << "]";
    return out.str();
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 0.5f &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 0.5f;
}

bool OnScreen(const ui::Rect& r) {
    return r.x0 >= -0.5f && r.y0 >= -0.5f && r.x1 <= 1280.5f && r.y1 <= 720.5f;
}

// Twenty characters, the longest nickname the server takes: the widest capital, a wide Cyrillic
// letter, and a name with blanks, which is what wraps a line too narrow for it.
const char* const kLongestNicknames[] = {"WWWWWWWWWWWWWWWWWWWW", "ШШШШШШШШШШШШШШШШШШШШ",
                                         "Maria Eduarda Santos"};

// A text laid out on one line: wrapping happens only past the element's width.
void ExpectOneLine(const ui::Element& e, const std::string& text) {
    const auto* label = e.Get<ui::Text>();
    ASSERT_NE(label, nullptr) << e.PathFromRoot();
    ui::Rect r = e.WorldRect();
    int measured = platform::sdl::MeasurePlain(text, label->fontSize);
    EXPECT_LE(static_cast<float>(measured), r.x1 - r.x0)
        << e.PathFromRoot() << ": '" << text << "' is " << measured << " px in " << (r.x1 - r.x0);
}

class SceneLayoutTest : public ::testing::Test {
  protected:
    SceneLayoutTest() {
        app::RegisterClientBehaviours(registry);
        core::InstallEngine(&screen.engine);
        Net::InstallHttpTransport(http);
    }
    ~SceneLayoutTest() override {
        Net::InstallHttpTransport(nullptr);
        core::InstallEngine(nullptr);
    }
    void Open(const std::string& scene) {
        screen.Load(scene);
        screen.Frame();
    }

    ui::BehaviourRegistry registry;
    testkit::Screen screen{registry};
    std::shared_ptr<testkit::FakeHttp> http = std::make_shared<testkit::FakeHttp>();
};

TEST_F(SceneLayoutTest, BannersAndPlanesLeaveTheCardsAndTheMultiplierInSight) {
    struct Case {
        const char* scene;
        const char* cover;
        std::vector<std::string> covered;
    };
    const Case cases[] = {
        // Betting closes just before the cards open, and the banner stays up for the whole result.
        {"Scenes/ZORoz", "panelStopBetting", {"leftCardContainer", "rightCardContainer"}},
        {"Scenes/ZaruzUdo",
         "panelStopBetting",
         {"leftCardContainer1", "leftCardContainer2", "leftCardContainer3", "rightCardContainer1",
          "rightCardContainer2", "rightCardContainer3"}},
        // The multiplier climbs while the plane flies; the final one shows while it flies away.
        {"Scenes/Aviator", "planeTakeOffAnimator", {"multiXText", "multiXFinalText"}},
        {"Scenes/Aviator", "planeFlyingAnimator", {"multiXText", "multiXFinalText"}},
        {"Scenes/Aviator", "planeFlewAwayAnimator", {"multiXText", "multiXFinalText"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.cover);
        Open(c.scene);
        ui::Rect cover = screen.Must(c.cover).WorldRect();
        for (const std::string& name : c.covered) {
            ui::Element& covered = screen.Must(name);
            // A dealt card where the scene deals one, else the place itself.
            auto* card = covered.GetInChildren<tables::PokerCard>();
            ui::Rect seen = card ? card->element().WorldRect() : covered.WorldRect();
            EXPECT_FALSE(Overlap(cover, seen))
                << name << " " << Describe(seen) << " under " << Describe(cover);
        }
    }
}

// With the rules open, whatever lies outside the dialog is seen through a dim layer and cannot be
// tapped: the top-most thing drawn at the corners and on the rules button is that layer.
TEST_F(SceneLayoutTest, RulesDimTheScreenBehindThem) {
    struct Case {
        const char* scene;
        const char* openButton;
        const char* closeButton;
    };
    const Case cases[] = {
        {"Scenes/Aviator", "ruleButton", "ruleDialogCloseButton"},
        {"Scenes/DodivuZez", "ruleButton", "ruleDialogCloseButton"},
        {"Scenes/ZORoz", "ruleButton", "ruleDialogCloseButton"},
        {"Scenes/ZaruzUdo", "ruleButton", "ruleDialogCloseButton"},
    };
    auto drawn = [](const platform::sdl::Placed& p) {
        return p.element->Get<ui::Image>() != nullptr || p.element->Get<ui::Text>() != nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Open(c.scene);
        ui::Rect button = screen.Must(c.openButton).WorldRect();
        screen.Tap(c.openButton);
        screen.Frame();
        auto placed = platform::sdl::PlaceTree(*screen.engine.SceneRoot(), screen.engine.Time());
        const ui::Vec2 points[] = {{4, 4},
                                   {1276, 716},
                                   {4, 716},
                                   {1276, 4},
                                   {(button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2}};
        for (ui::Vec2 at : points) {
            const platform::sdl::Placed* top = ui::HitTest(placed, at, drawn);
            ASSERT_NE(top, nullptr);
            auto* layer = top->element->Get<ui::Image>();
            std::string what =
                top->element->PathFromRoot() + " at " + std::to_string(at.x) + "," + std::to_string(at.y);
            ASSERT_NE(layer, nullptr) << what;
            EXPECT_TRUE(top->rect.x0 <= 0 && top->rect.y0 <= 0 && top->rect.x1 >= 1280 && top->rect.y1 >= 720)
                << what << " covers " << Describe(top->rect);
            EXPECT_TRUE(layer->color.a > 0.3f && layer->color.a < 0.95f && layer->color.r < 0.3f &&
                        layer->color.g < 0.3f && layer->color.b < 0.3f)
                << what << " is not a dim layer";
        }
        // Closing the rules takes the layer away with them.
        screen.Tap(c.closeButton);
        screen.Frame();
        placed = platform::sdl::PlaceTree(*screen.engine.SceneRoot(), screen.engine.Time());
        const platform::sdl::Placed* top =
            ui::HitTest(placed, {(button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2}, drawn);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->element->parent(), &screen.Must(c.openButton)) << top->element->PathFromRoot();
    }
}

// The top row of each game: the player's nickname on one line beside the balance, and every piece
// of the row on the screen and clear of the others.
TEST_F(SceneLayoutTest, HeaderRowsKeepEveryPieceOnScreenAndApartWithTheLongestNickname) {
    struct Case {
        const char* scene;
        const char* nickname;  // "" where the header shows none
        std::vector<std::string> pieces;
    };
    const std::vector<std::string> table{"backButton", "avatarImage", "nicknameText", "balanceFrame",
                                         "ruleButton"};
    auto with = [](std::vector<std::string> pieces, std::initializer_list<std::string> more) {
        pieces.insert(pieces.end(), more);
        return pieces;
    };
    const Case cases[] = {
        {"Scenes/ZORoz", "nicknameText", with(table, {"roundText", "trendButton"})},
        {"Scenes/ZaruzUdo", "nicknameText", table},
        {"Scenes/DodivuZez", "nicknameText", with(table, {"historyOpenCarGroup"})},
        {"Scenes/Aviator",
         "nicknameText",
         {"backButton", "avatarImage", "nicknameText", "balanceText", "coefficientContainer", "ruleButton"}},
        {"Scenes/ZazIz", "", {"backButton", "titleText", "coinImage", "balanceText", "rechargeButton"}},
        {"Scenes/RozadoVe", "", {"backButton", "titleText", "balanceText", "rechargeButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Open(c.scene);
        for (const char* name : kLongestNicknames) {
            if (*c.nickname) {
                screen.Must(c.nickname).Get<ui::Text>()->text = name;
                ExpectOneLine(screen.Must(c.nickname), name);
            }
        }
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            ui::Rect a = screen.Must(c.pieces[i]).WorldRect();
            EXPECT_TRUE(OnScreen(a)) << c.pieces[i] << " " << Describe(a);
            for (size_t j = i + 1; j < c.pieces.size(); ++j) {
                ui::Rect b = screen.Must(c.pieces[j]).WorldRect();
                EXPECT_FALSE(Overlap(a, b))
                    << c.pieces[i] << " " << Describe(a) << " and " << c.pieces[j] << " " << Describe(b);
            }
        }
    }
}

// A row of Aviator's players list: the nickname on a line of its own, the figures apart from each
// other, everything inside the row.
TEST_F(SceneLayoutTest, TheAviatorPlayersListShowsTheLongestNicknameOnOneLine) {
    Open("Scenes/Aviator");
    ui::Element* row = widgets::PagedTable::AddRow(screen.Must("playerStatusTableContainer"),
                                                   "Prefabs/AviatorPlayerStatusItem");
    screen.Frame();
    ui::Rect bounds = row->WorldRect();
    const char* const pieces[] = {"avatarImage", "nickNameText", "betAmountText", "multiValueText",
                                  "cashOutText"};
    for (const char* name : kLongestNicknames) {
        SCOPED_TRACE(name);
        ExpectOneLine(*row->Find("nickNameText"), name);
    }
    for (size_t i = 0; i < std::size(pieces); ++i) {
        ui::Rect a = row->Find(pieces[i])->WorldRect();
        EXPECT_TRUE(a.x0 >= bounds.x0 && a.x1 <= bounds.x1 && a.y0 >= bounds.y0 && a.y1 <= bounds.y1)
            << pieces[i] << " " << Describe(a) << " in the row " << Describe(bounds);
        for (size_t j = i + 1; j < std::size(pieces); ++j) {
            ui::Rect b = row->Find(pieces[j])->WorldRect();
            EXPECT_FALSE(Overlap(a, b))
                << pieces[i] << " " << Describe(a) << " and " << pieces[j] << " " << Describe(b);
        }
    }
}

// The player's chips, with the ring that marks the chosen one, lie wholly on the screen.
TEST_F(SceneLayoutTest, TheChipRowsLieWhollyOnTheScreen) {
    struct Case {
        const char* scene;
        const char* container;
    };
    const Case cases[] = {
        {"Scenes/ZORoz", "chipContainer"},
        {"Scenes/ZaruzUdo", "chipContainer"},
        {"Scenes/DodivuZez", "userChipButtonContainer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Open(c.scene);
        std::vector<tables::AbChip*> chips = tables::TableChips::ChipsIn(screen.Must(c.container));
        ASSERT_FALSE(chips.empty());
        for (tables::AbChip* chip : chips) {
            std::vector<const ui::Element*> drawn{&chip->element()};
            if (const ui::Element* ring = chip->element().Find("highlight")) drawn.push_back(ring);
            for (const ui::Element* e : drawn)
                EXPECT_TRUE(OnScreen(e->WorldRect())) << e->PathFromRoot() << " " << Describe(e->WorldRect());
        }
    }
}

// A dim layer darkens the whole screen: each of its four corners is what lay there before, dimmed
// by the layer's own alpha, as a layer drawn to its very corners leaves it.
TEST_F(SceneLayoutTest, DimLayersDarkenAllFourCornersOfTheScreen) {
    struct Case {
        const char* scene;
        const char* layer;
        const char* prefab;  // instantiated into the scene first, when the layer is a template's
    };
    const Case cases[] = {
        {"Scenes/RozadoVe", "dialogBg", ""},
        {"Scenes/ZazIz", "dialogBg", ""},
        {"Scenes/ZazIz", "ZazIzOpenEffect", "Prefabs/ZazIzOpenEffect"},
        {"Scenes/ZORoz", "dialogBg", ""},
        {"Scenes/ZaruzUdo", "dialogBg", ""},
        {"Scenes/DodivuZez", "rulePanel", ""},
        {"Scenes/Aviator", "rulePanel", ""},
        {"Scenes/ViduVo", "gameRulePanel", ""},
        {"Scenes/ViduVoGame", "exitConfirmPanel", ""},
        {"Scenes/Wallet", "panelBg", "Prefabs/RechargeDialog"},
        {"Scenes/Wallet", "panelBg", "Prefabs/WithdrawDialog"},
    };
    platform::sdl::Screenshotter shooter(platform::sdl::LoadAtlas(ASSET_DIR));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.layer);
        Open(c.scene);
        if (*c.prefab) {
            screen.engine.Instantiate(c.prefab, screen.engine.SceneRoot());
            screen.Frame();
        }
        ui::Element& layer = screen.Must(c.layer);
        // What lies under the layer, its own dialog included, shows; the layer alone is hidden.
        for (ui::Element* e = layer.parent(); e; e = e->parent()) e->SetActive(true);
        layer.SetActive(false);
        screen.Frame();
        platform::sdl::Bitmap before = shooter.Capture(screen.engine);
        layer.SetActive(true);
        screen.Frame();
        platform::sdl::Bitmap after = shooter.Capture(screen.engine);
        float keep = 1 - layer.Get<ui::Image>()->color.a;
        for (auto [x, y] : {std::pair{1, 1}, std::pair{1278, 1}, std::pair{1, 718}, std::pair{1278, 718}}) {
            uint32_t was = before.pixels[static_cast<size_t>(y * before.width + x)];
            uint32_t is = after.pixels[static_cast<size_t>(y * after.width + x)];
            // A corner too dark to tell dimmed from not would prove nothing.
            ASSERT_GE(((was >> 16) & 255) + ((was >> 8) & 255) + (was & 255), 24u)
                << "corner " << x << "," << y;
            // A dialog's own loading overlay may darken it further; never less.
            for (int shift : {16, 8, 0}) {
                float expected = static_cast<float>((was >> shift) & 255) * keep;
                float got = static_cast<float>((is >> shift) & 255);
                EXPECT_LE(got, expected + 2.0f) << "corner " << x << "," << y << " channel " << shift;
            }
        }
    }
}

// ViduVo's recharge button is green, as is the sprite's plus once tinted: the plus must be drawn
// in a colour of its own to be seen.
TEST_F(SceneLayoutTest, TheViduVoRechargeButtonShowsAWhitePlus) {
    Open("Scenes/ViduVo");
    platform::sdl::Screenshotter shooter(platform::sdl::LoadAtlas(ASSET_DIR));
    platform::sdl::Bitmap shot = shooter.Capture(screen.engine);
    ui::Rect r = screen.Must("rechargeButton").WorldRect();
    int white = 0;
    for (int y = static_cast<int>(720 - r.y1); y < static_cast<int>(720 - r.y0); ++y)
        for (int x = static_cast<int>(r.x0); x < static_cast<int>(r.x1); ++x) {
            uint32_t p = shot.pixels[static_cast<size_t>(y * shot.width + x)];
            if (((p >> 16) & 255) > 220 && ((p >> 8) & 255) > 220 && (p & 255) > 220) ++white;
        }
    EXPECT_GT(white, 60);
}

}  // namespace
