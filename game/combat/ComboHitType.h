#pragma once

// The kinds of hit the combo counter tells apart.
enum class ComboHitType : int {
    LeftPunch = 0,
    RightPunch = 1,
    Kick = 2,
};
