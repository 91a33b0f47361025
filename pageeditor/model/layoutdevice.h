#pragma once

class QPaintDevice;

// The paint device every area lays out against: 96 dots per inch whatever screen or printer
// shows the page, so line breaks and page breaks do not move between screen and paper.
QPaintDevice *layoutDevice();
