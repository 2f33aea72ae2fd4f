#include "screens/progress_bar.h"

#include "platform/image.h"

namespace chiselry {

void ProgressBar::SetValue(float val) { progressImg->fillAmount = val; }

}  // namespace chiselry
