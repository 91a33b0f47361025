#pragma once

// Maps the Song-style family names that documents name ("宋体", "SimSun") to the installed
// "AR PL UMing" family, so layout and printing do not depend on what fontconfig would pick.
void installFontSubstitutions();
