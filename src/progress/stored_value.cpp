/*
 * Connects stored values to the scene's preference store and gives their setters one shared way to
 * refuse and log.
 */
#include "progress/stored_value.h"

#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {

PreferenceStore& StoredValue::store() const { return scene().preferences(); }

bool StoredValue::Refuse(std::string_view expected) const {
    Log::Error("Stored value " + storeKey + " refused a value that is not " + std::string(expected));
    return false;
}

}  // namespace chiselry
