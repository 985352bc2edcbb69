#pragma once

// The hand whose charge input a timer reads; the names appear in its log lines.
enum class ChargeHand {
    Left = 0,
    Right = 1,
};

inline const char* ToString(ChargeHand hand) {
    return hand == ChargeHand::Left ? "Left" : "Right";
}
