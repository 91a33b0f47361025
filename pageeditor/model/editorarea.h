#pragma once

// The three editable areas of a page document.
enum class EditorArea { Header, Body, Footer };
