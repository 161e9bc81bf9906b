#pragma once

// The program's identity, used by the settings store, the log, the titles and the update check.
namespace Vorlix {

inline constexpr const char *kProgramTitle = "Vorlix";
inline constexpr const char *kVersion = "0.1.1";
inline constexpr const char *kApplicationName = "vorlixapp";
inline constexpr const char *kOrganisationName = "Quindle";
inline constexpr const char *kCatalogueResource = ":/translations.qm";

// True only in a build configured with VORLIX_DEBUG.
inline constexpr bool kDebugBuild = VORLIX_DEBUG_BUILD;

} // namespace Vorlix
