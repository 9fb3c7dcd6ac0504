#pragma once
// A stand-in for the parental gate until the grown-ups' area is in the game: a sum for a
// grown-up to solve (three answers to pick from). It plugs into the house-ads gate hook only
// when no other gate has been installed, so the real gate replaces it without a change here.

namespace brookmere::app {

void InstallStandInGateIfNone();

}  // namespace brookmere::app
