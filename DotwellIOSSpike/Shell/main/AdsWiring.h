#pragma once
// The advertising stand-ins the app runs against: the mediation SDK's ad server and the consent
// platform's information server are the local services, and the consent platform shows its own
// form panel for the user's answer.
#include <string>

namespace dotwell {

/// Before the advertising facade starts (main loop).
void composeAds(const std::string& servicesBase);

}  // namespace dotwell
