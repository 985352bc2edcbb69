#pragma once

namespace engine {
class InputField;
}

// The settings screen's field: the stored "userheight", or nothing when none is stored.
void ShowStoredUserHeight(engine::InputField* field);
