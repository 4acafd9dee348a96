#pragma once
// The board's tool seams filled from the progress stores: the renderer's stock (`BonusInventory`),
// balance (`Wallet`) and tool analytics, as one `BoardToolServices` value.
//
// Main loop.
#include <BoardModel/BoardToolServices.h>

#include <memory>

namespace dotwell {

class BonusInventory;
class Wallet;

/// The tool services over the given stores (the shared ones when null, read at each call).
BoardToolServices boardToolServices(std::shared_ptr<BonusInventory> inventory = nullptr,
                                    std::shared_ptr<Wallet> wallet = nullptr);

}  // namespace dotwell
