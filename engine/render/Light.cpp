#include "engine/render/Light.h"

namespace engine {

TARN_REGISTER_COMPONENT(Light);

}  // namespace engine
