#include "engine/ui/RawImage.h"

namespace engine {

TARN_REGISTER_COMPONENT(RawImage);

}  // namespace engine
