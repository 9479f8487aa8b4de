// The levels the game plays: its own rows with the level data file's plays laid over them, one
// row for every level the file lists.
#pragma once

#include "content/SiteData.h"
#include "core/LevelTable.h"

// The table for a read level data file: a level's play where the file gives one, else the
// game's own row for its number.
levels::LevelTable levelTableFor(const SiteData& data);

// The table for the shipped level data (built once per data file), or the game's own levels
// when the file cannot be read.
const levels::LevelTable& gameLevelTable();

// Makes gameLevelTable() the table every part of the game asks.
void useGameLevelTable();
