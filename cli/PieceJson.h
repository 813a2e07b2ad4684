#pragma once
// info --json and verify --json: a piece's header field by field, and a set disk by disk, as a
// script reads them.

#include "cli/PieceSet.h"

#include <QJsonObject>

#include <vector>

namespace porukano::cli {

QJsonObject PieceObject(const PieceRead& piece, IntegrityState integrity);

// The set, each disk in order with its state, and the files that are no disk of it.
QJsonObject SetObject(const std::vector<PieceRead>& pieces, const SetReport& report);

}  // namespace porukano::cli
