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
    int destLikes = 0;     // where the count goes
    int currentLikes = 0;  // what the count shows now

public:
    Ref<Node> doneObject;     // the created-model part (holds the likes display)
    Ref<Node> auctionObject;  // the sold-piece part
    Ref<Text> coins;          // the income line

protected:
    float lastPlayTime = 0;  // game time of the last counting sound

public:
    using UICanvas::Show;
    // Fills the screen for a created model (auction false, lik = its likes) or a sold piece (auction true,
    // lik = the price), then shows it.
    void Show(int lik, std::string name, bool auction);
    // One step of the count: shows l, pops a random icon and, at most every 0.2 s, plays the counting sound.
    void SetLikes(int l);

    [[nodiscard]] int GetCurrentLikes() const { return currentLikes; }
    [[nodiscard]] int GetDestLikes() const { return destLikes; }

private:
    Tween countTween;  // a new created-model showing replaces a count still running
};

}  // namespace chiselry
