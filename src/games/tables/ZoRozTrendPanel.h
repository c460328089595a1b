#pragma once
// The statistics of the recent outcomes over the ZO Roz table: the shares of Andar and Bahar in
// the last 20 rounds, every outcome as a grid, the runs of equal outcomes as columns, and how
// often each outcome came. It draws what the screen hands it and computes nothing else.
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "ui/Behaviour.h"
#include "ui/Binder.h"
#include "ui/Controls.h"

namespace tables {

class ZoRozTrendPanel : public ui::Behaviour {
  public:
    static constexpr size_t kLineLength = 20;
    static constexpr size_t kMaxColumns = 24;

    void Bind(ui::Binder& b) override;
    void Start() override;

    // The result list as the server sent it, first entry newest; an empty list draws an empty panel.
    void Load(const std::vector<std::string>& lottyResults);
    void CloseButtonClick();

    // The runs of equal outcomes from the list's first entry, at most kMaxColumns of them.
    static std::vector<std::vector<std::string>> Columns(const std::vector<std::string>& results);

    ui::Ref<ui::Element> panel;
    ui::Ref<ui::Button> closeButton;
    ui::Ref<ui::Slider> aSlider;
    ui::Ref<ui::Slider> bSlider;
    ui::Ref<ui::Text> aPercentText;
    ui::Ref<ui::Text> bPercentText;
    ui::Ref<ui::Element> lineContainer;
    std::string lotteryResultPrefab;
    std::string smallA, smallB, smallT;
    ui::Ref<ui::Element> leftGridContainer;
    ui::Ref<ui::Element> rightContainer;
    std::string rightCircleColumnPrefab;
    std::string rightCircleImagePrefab;
    std::string smallCircleA, smallCircleB, smallCircleT;
    ui::Ref<ui::Text> aTimesText;
    ui::Ref<ui::Text> bTimesText;
    ui::Ref<ui::Text> tTimesText;

  private:
    void ShowLotteryResultLine(const std::vector<std::string>& results);
    void ShowLeftGridResult(const std::vector<std::string>& results);
    void ShowRightResult(const std::vector<std::string>& results);
    void AddIcon(ui::Element& container, const std::string& prefab, const std::string& sprite, size_t index,
                 size_t perLine, bool columnMajor, ui::Vec2 cell);
    const std::string& IconSprite(const std::string& entry) const;
    const std::string& CircleSprite(const std::string& entry) const;
};

}  // namespace tables
