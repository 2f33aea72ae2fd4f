/*
 * Passes the fraction to the image as it is, without clamping.
 */
#include "screens/progress_bar.h"

#include "platform/image.h"

namespace chiselry {

void ProgressBar::SetValue(float fraction) { progressImg->fillAmount = fraction; }

}  // namespace chiselry
