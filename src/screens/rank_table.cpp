#include "screens/rank_table.h"

#include <string>

#include "platform/assert.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {

namespace {
constexpr int kFirstPlace = 6;  // entries are numbered from here downwards
constexpr float kSlideTime = 0.3f;
constexpr float kSlotTolerance = 0.1f;

bool SameSlot(Vec2 a, Vec2 b) { return glm::distance(a, b) < kSlotTolerance; }
}  // namespace

void RankTable::Init(const std::vector<EnemyData>& entries) {
    Log::Info("Showing number: " + std::to_string(entries.size()));
    const Vec2 first = firstPos->anchoredPosition;
    const Vec2 step = nextPos->anchoredPosition - first;

    // Where the player's row stood last time tells whether it climbed.
    bool hadYou = false;
    int youIndex = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        RankRow* old = rows_[i].get();
        if (!old) continue;
        if (old->IsYou()) {
            hadYou = true;
            youIndex = static_cast<int>(i);
        }
        scene().Destroy(old->node());
    }
    const Vec2 oldYou = first + static_cast<float>(youIndex) * step;

    rows_.clear();
    Vec2 pos = first;
    std::vector<Vec2> targets;
    targets.reserve(entries.size());
    Vec2 freeSlot = first;
    int place = kFirstPlace;
    bool pending = hadYou;
    for (const EnemyData& entry : entries) {
        Node& made = rowTemplate->Instantiate(scene(), &node());
        made.SetLocalPosition(Vec3(0));
        made.SetLocalRotation(kIdentity);
        made.SetLocalScale(Vec3(rowScale_));
        RankRow* built = made.Get<RankRow>();
        RectTransform* builtRect = made.Get<RectTransform>();
        CHISELRY_ASSERT(built && builtRect, "RankTable: the row template must make a RankRow and a RectTransform");
        RankRow& row = *built;
        RectTransform& rect = *builtRect;
        row.Init(place, entry.enemyName, entry.enemyLikes);
        targets.push_back(pos);
        if (pending) {
            // Until the player's row has shown it climbed, the other rows wait for the second pass.
            if (row.IsYou()) {
                if (oldYou.y < pos.y) {
                    rect.anchoredPosition = oldYou;
                    freeSlot = oldYou;
                } else {
                    pending = false;
                }
            }
        } else {
            rect.anchoredPosition = pos;
        }
        pos += step;
        rows_.emplace_back(&row);
        --place;
    }

    if (!pending) {
        for (size_t i = 0; i < rows_.size(); ++i) rows_[i]->Get<RectTransform>()->anchoredPosition = targets[i];
        return;
    }

    // The player's row sits in its old slot; the others fill the remaining slots in order, then every row
    // slides to its own slot.
    Vec2 p = first;
    if (SameSlot(p, freeSlot)) p += step;
    for (size_t i = 0; i < rows_.size(); ++i) {
        RectTransform& rect = *rows_[i]->Get<RectTransform>();
        if (!rows_[i]->IsYou()) {
            rect.anchoredPosition = p;
            p += step;
            if (SameSlot(p, freeSlot)) p += step;
        }
        scene().tweens().AnchorPos(rect, targets[i], kSlideTime).SetDelay(slideDelay_);
    }
}

}  // namespace chiselry
