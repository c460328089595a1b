/*
 * Redraws the whole statistics panel from one result list whose first entry is the newest. Load
 * runs three independent steps, for the line with its shares, the grid, and the run columns with
 * their totals. Each step empties its container before filling it, so loading again replaces the
 * picture instead of adding to it. The shares look at no more than 20 entries, while the grid and
 * the totals use the full list.
 */
#include "games/tables/ZoRozTrendPanel.h"

#include <algorithm>

#include "core/Utils.h"
#include "games/tables/TableLayout.h"
#include "ui/Engine.h"

namespace tables {

namespace {

void RemoveChildren(ui::Element& container) {
    for (auto& child : container.children()) container.engine()->Destroy(child.get());
}

// The divisor is fixed at 20 and is not the number of rounds played: a count of 7 gives a share of
// 35.
std::string Percent(size_t count) {
    double share = Utils::KeepTwoDecimal(static_cast<double>(count) / 20.0 * 100.0);
    return Utils::NumberText(share) + "%";
}

constexpr size_t kGridRows = 6;
constexpr ui::Vec2 kIconCell{30, 30};
constexpr ui::Vec2 kCircleCell{20, 20};

}  // namespace

void ZoRozTrendPanel::Bind(ui::Binder& b) {
    b.Field("panel", panel);
    b.Field("closeButton", closeButton);
    b.Field("aSlider", aSlider);
    b.Field("bSlider", bSlider);
    b.Field("aPercentText", aPercentText);
    b.Field("bPercentText", bPercentText);
    b.Field("lineContainer", lineContainer);
    b.Template("lotteryResultPrefab", lotteryResultPrefab);
    b.Value("smallA", smallA);
    b.Value("smallB", smallB);
    b.Value("smallT", smallT);
    b.Field("leftGridContainer", leftGridContainer);
    b.Field("rightContainer", rightContainer);
    b.Template("rightCircleColumnPrefab", rightCircleColumnPrefab);
    b.Template("rightCircleImagePrefab", rightCircleImagePrefab);
    b.Value("smallCircleA", smallCircleA);
    b.Value("smallCircleB", smallCircleB);
    b.Value("smallCircleT", smallCircleT);
    b.Field("aTimesText", aTimesText);
    b.Field("bTimesText", bTimesText);
    b.Field("tTimesText", tTimesText);
}

void ZoRozTrendPanel::Start() {
    closeButton->onClick.AddListener([this] { CloseButtonClick(); });
}

void ZoRozTrendPanel::CloseButtonClick() {
    panel->SetActive(false);
}

void ZoRozTrendPanel::Load(const std::vector<std::string>& lottyResults) {
    ShowLotteryResultLine(lottyResults);
    ShowLeftGridResult(lottyResults);
    ShowRightResult(lottyResults);
}

// Whatever is not "A" or "B" counts as a tie, here, in CircleSprite and in the tie total.
const std::string& ZoRozTrendPanel::IconSprite(const std::string& entry) const {
    return entry == "A" ? smallA : entry == "B" ? smallB : smallT;
}

const std::string& ZoRozTrendPanel::CircleSprite(const std::string& entry) const {
    return entry == "A" ? smallCircleA : entry == "B" ? smallCircleB : smallCircleT;
}

// Creates one icon and places it by its index; perLine says how many cells fill a line before the
// next one begins, and columnMajor makes those lines run downwards.
void ZoRozTrendPanel::AddIcon(ui::Element& container, const std::string& prefab, const std::string& sprite,
                              size_t index, size_t perLine, bool columnMajor, ui::Vec2 cell) {
    ui::Element* icon = engine().Instantiate(prefab, &container);
    if (auto* image = icon->Get<ui::Image>()) image->sprite = sprite;
    GridLayout{cell, perLine, columnMajor}.Place(*icon, index, container);
}

void ZoRozTrendPanel::ShowLotteryResultLine(const std::vector<std::string>& results) {
    size_t n = std::min(kLineLength, results.size());
    RemoveChildren(*lineContainer);
    size_t countA = 0, countB = 0;
    for (size_t k = 0; k < n; ++k) {
        // Reverses the newest n entries so that the newest comes last: with 50 results, k = 0
        // takes results[19] and k = 19 takes results[0].
        const std::string& entry = results[n - 1 - k];
        AddIcon(*lineContainer, lotteryResultPrefab, IconSprite(entry), k, kLineLength, false, kIconCell);
        // The comparison adds 1 when it is true and 0 when it is not.
        countA += entry == "A";
        countB += entry == "B";
    }
    // Shares of the last 20 rounds even when fewer have been played.
    aSlider->SetValueWithoutNotify(static_cast<float>(countA) / 20.0f);
    bSlider->SetValueWithoutNotify(static_cast<float>(countB) / 20.0f);
    aPercentText->text = Percent(countA);
    bPercentText->text = Percent(countB);
}

void ZoRozTrendPanel::ShowLeftGridResult(const std::vector<std::string>& results) {
    RemoveChildren(*leftGridContainer);
    // Oldest first again, but over the full list. Six icons fill a column, so k = 6 starts the
    // second one.
    for (size_t k = 0; k < results.size(); ++k)
        AddIcon(*leftGridContainer, lotteryResultPrefab, IconSprite(results[results.size() - 1 - k]), k,
                kGridRows, true, kIconCell);
}

std::vector<std::vector<std::string>> ZoRozTrendPanel::Columns(const std::vector<std::string>& results) {
    std::vector<std::vector<std::string>> columns;
    for (size_t i = 0; i < results.size(); ++i) {
        if (columns.size() >= kMaxColumns) break;
        // A new column starts at the first entry and wherever the outcome changes: A, A, B, T, T
        // gives the columns AA, B and TT. Because i == 0 opens a column, back() below has one to
        // work on.
        if (i == 0 || results[i] != results[i - 1]) columns.emplace_back();
        columns.back().push_back(results[i]);
    }
    return columns;
}

void ZoRozTrendPanel::ShowRightResult(const std::vector<std::string>& results) {
    auto columns = Columns(results);
    // Columns come newest first; reversing them puts the newest run last, as in the line and the
    // grid.
    std::reverse(columns.begin(), columns.end());
    RemoveChildren(*rightContainer);
    for (size_t c = 0; c < columns.size(); ++c) {
        ui::Element* column = engine().Instantiate(rightCircleColumnPrefab, rightContainer.get());
        // A line holds kMaxColumns cells, and Columns returns no more than that, so the runs stay
        // in a single row.
        GridLayout{kCircleCell, kMaxColumns, false}.Place(*column, c, *rightContainer);
        // With one cell per line, the circles of a run stack on top of each other.
        for (size_t k = 0; k < columns[c].size(); ++k)
            AddIcon(*column, rightCircleImagePrefab, CircleSprite(columns[c][k]), k, 1, false, kCircleCell);
    }
    size_t a = 0, b = 0;
    for (auto& entry : results) {
        a += entry == "A";
        b += entry == "B";
    }
    aTimesText->text = "A: " + std::to_string(a);
    bTimesText->text = "B: " + std::to_string(b);
    // The tie total is what remains, so the three totals add up to the size of the list.
    tTimesText->text = "T: " + std::to_string(results.size() - a - b);
}

}  // namespace tables
