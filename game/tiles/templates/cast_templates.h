#pragma once
// The cast: the hero "Characters/Zunka" and the friends "SecondaryCharacters/<name>" (one
// per FriendLook asset: Ecureuil, Noisette, Flocon, Mousse, Nuage), figures of separate parts that their animation controllers (Characters/*_Controller)
// move. The hero's parts include the costume slots, hidden until a costume fills them.
namespace vardeno::brookmere::content {

void RegisterCastTemplates();

// Names of the hero's parts under its root, for the costume code.
namespace zunka_parts {
inline constexpr const char* HAT = "Visual/Body/Head/Hat";
inline constexpr const char* CHEST = "Visual/Body/Chest";
inline constexpr const char* ARM_RIGHT = "Visual/Body/ArmRight";
inline constexpr const char* ARM_LEFT = "Visual/Body/ArmLeft";
inline constexpr const char* LEG_RIGHT = "Visual/Body/LegRight";
inline constexpr const char* LEG_LEFT = "Visual/Body/LegLeft";
inline constexpr const char* PANT = "Visual/Body/Pant";
inline constexpr const char* PANT_FULL = "Visual/Body/PantFull";
}  // namespace zunka_parts

// The friend's hat slot (the follower hat of a costume set).
inline constexpr const char* FRIEND_HAT = "Visual/Body/Head/Hat";

}  // namespace vardeno::brookmere::content
