#pragma once
// The passes and notes as plain nested walks over the tables, kept only to check the indexed
// versions against: channels outside, picons inside, a linear transponder walk for each pair.

#include <cstdint>
#include <string>
#include <vector>

#include "tables/parse_tables.h"

namespace picon::reference {

// Writes the notes of the channels it serves into notes, one per channel of ChanelList, as the
// unbounded text a channel with few namesakes gets.
void MatchPass(ParseTables& tables, uint8_t pass, std::vector<std::string>& notes);

std::string E2Note(const ParseTables& tables, bool positionOnly, int32_t position,
                   int32_t frequency, int32_t sid, int32_t tsid, int32_t onid,
                   const std::string& name);
std::string SparkNote(const ParseTables& tables, int32_t position, int32_t frequency, int32_t sid,
                      uint8_t polarization, const std::string& name);

}  // namespace picon::reference
