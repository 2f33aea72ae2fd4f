/*
 * Keeps an offcut on the bench and shatters it at the moment its cue starts. Waking restocks the
 * bench if there is no offcut or the current one is already cut, and each update compares the cue
 * with its last known state to catch the start just once.
 */
#include "content/offcut_burst.h"

#include "content/scene_props.h"
#include "platform/assert.h"
#include "platform/node.h"
#include "platform/particle_system.h"
#include "platform/scene.h"
#include "sculpting/random_shatter.h"

namespace chiselry {

void OffcutBurst::OnEnable() {
    if (!shutter_ || !shutter_->prevShatters.empty()) restock();
    // A cue still playing from before is no new finished piece.
    cuePlaying_ = cue && cue->isPlaying();
}

void OffcutBurst::Update() {
    const bool playing = cue && cue->isPlaying();
    if (playing && !cuePlaying_ && shutter_ && shutter_->prevShatters.empty()) shutter_->Shatter();
    cuePlaying_ = playing;
}

void OffcutBurst::restock() {
    CHISELRY_ASSERT(offcut != nullptr, "OffcutBurst: no offcut template to put on the bench");
    if (stock_) scene().Destroy(*stock_);
    Node& stock = node().AddChild("Stock");
    // Built beneath Stock, so destroying that one node at the next restock removes it.
    Node& piece = offcut->Instantiate(scene(), stock.position(), stock.rotation(), &stock);
    auto& shutter = AddPlace(stock, "Gather", gatherPoint).Add<RandomShatter>();
    shutter.objectToShatter = &piece;
    shutter.crossSectionMaterial = crossSection;
    stock_ = &stock;
    shutter_ = &shutter;
}

}  // namespace chiselry
