#pragma once
// The result screen: opened once when a model is finished (its name as created, its likes counted up while
// the like icons pop) and again when the piece is sold (its name as sold, and the income).

#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/ref.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "screens/punched.h"
#include "ui/ui_canvas.h"

namespace chiselry {

class WinScreen : public UICanvas {
public:
    Ref<Text> likes;                     // the likes being counted
    std::vector<Ref<Punched>> likeObjs;  // pop while the likes count up; at least one

    Ref<Text> objectName;  // the line naming the piece

protected:
    int destLikes_ = 0;     // where the count goes
    int currentLikes_ = 0;  // what the count shows now

public:
    Ref<Node> doneObject;     // the created-model part (holds the likes display)
    Ref<Node> auctionObject;  // the sold-piece part
    Ref<Text> coins;          // the income line

protected:
    float lastPlayTime_ = 0;  // game time of the last counting sound

public:
    // Fills the screen for a created model, its likes counting up from 0, then shows it.
    void ShowCreated(int likeCount, std::string name);
    // Fills the screen for a sold piece and its income, then shows it.
    void ShowSold(int price, std::string name);
    // One step of the count: shows `shown`, pops a random icon and, at most every 0.2 s, plays the counting
    // sound.
    void SetLikes(int shown);

    [[nodiscard]] int GetCurrentLikes() const { return currentLikes_; }
    [[nodiscard]] int GetDestLikes() const { return destLikes_; }

private:
    Tween countTween_;  // a new created-model showing replaces a count still running
};

}  // namespace chiselry
