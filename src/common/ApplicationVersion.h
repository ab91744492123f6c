#pragma once

namespace vorlane {

// The program's version as it names itself: in --version, the logs, the
// settings' about text and the update check.
inline constexpr char kApplicationVersion[] = "2.1.0";

} // namespace vorlane
