#pragma once

#include <QImage>

// The pictures of the cards: 48 x 64 portraits (0 a woman, 1 a man) and the 16 x 16 marker arrow of
// the selected card.
namespace CardPictures {
const QImage &Portrait(int index);
const QImage &Marker();
}
