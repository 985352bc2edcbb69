#pragma once

// Every key the game keeps in the preference store. Each is always written and read with the type
// noted here; booleans are stored as 0 and 1.
namespace PrefsKeys {

inline constexpr char SelectedLanguageInt[] = "SelectedLanguageInt";     // int, language id 0-5
inline constexpr char SelectedLanguageStr[] = "SelectedLanguageStr";     // string, short language code
inline constexpr char PlayerHeight[] = "PlayerHeight";                   // int, centimetres
inline constexpr char UserHeight[] = "userheight";                       // string, as typed
inline constexpr char ScaleFactor[] = "VR_ScaleFactor";                  // float
inline constexpr char HandSelection[] = "HandSelection";                 // int
inline constexpr char LocomotionSelection[] = "LocomotionSelection";     // int: 0 teleport, 1 smooth
inline constexpr char KickNaturalMode[] = "Kick_NaturalMode";            // int 0 or 1
inline constexpr char KickExtension[] = "Kick_Extension";                // float
inline constexpr char KickLateral[] = "Kick_Lateral";                    // float
inline constexpr char KickHeightThreshold[] = "Kick_HeightThreshold";    // float, metres
inline constexpr char KickRotationDeadzone[] = "Kick_RotationDeadzone";  // float, degrees
inline constexpr char CurrentSessionScore[] = "CurrentSessionScore";     // int
inline constexpr char LastSessionScore[] = "LastSessionScore";           // int
inline constexpr char HighScore[] = "HighScore";                         // int
inline constexpr char LastLevel[] = "LastLevel";                         // string
inline constexpr char AuxData[] = "AuxData";                             // string
inline constexpr char LifeLeft[] = "LifeLeft";                           // float
inline constexpr char TimeLeft[] = "TimeLeft";                           // float
inline constexpr char Survived[] = "Survived";                           // int 0 or 1

// What a reader takes when the key is missing.
inline constexpr int DefaultLanguageId = 1;
inline constexpr char DefaultLanguageCode[] = "en";
inline constexpr int DefaultPlayerHeightCm = 165;

}  // namespace PrefsKeys
