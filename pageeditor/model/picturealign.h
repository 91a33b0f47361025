#pragma once

// Vertical placement of a picture on its line, in the order the hosts number them.
enum class PictureAlign { Baseline, Middle, AbsoluteTop, AbsoluteBottom, AbsoluteMiddle };
