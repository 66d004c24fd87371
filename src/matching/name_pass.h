#pragma once
// The pass after the six key passes: channels still without a picon look for one in
// SNP_Picon/ by their own name, and those that find none are offered the closest ones.

#include "tables/parse_tables.h"

namespace picon {

// Gives every channel without a picon the picon of NamePiconList named by its name, in
// UTF-8 style or else in any common ASCII reading; failing both, by the name without a
// trailing quality word; failing that, by the name without a trailing time-shift mark
// ("(+2)"), whole or without its quality word; failing all of those, the same for the name
// without a leading multiplex number ("07 РОССИЯ-24"). Only then the rare readings are tried
// the same way: a Ukrainian name's и as y, a name's Cyrillic capitals as the Latin letters
// they look like beside Latin words ("ТНТ Music"). A channel whose picon an earlier channel
// took by name shares it: it is marked as a duplicate with a note naming those channels. A
// key match is never replaced. Picons are marked Used as the key passes mark theirs.
//
// Every channel left without a picon then gets up to three Suggestions, best first, each with
// its reason, for the name without a time-shift mark or a leading multiplex number: a file
// that only adds words picon names add (TV, Telekanal, HD, International...) to the whole
// name, from 0.9; picons one form of the name names (without such words of its own, with
// number words as digits, without a region word, with the Latin letters of loanwords, кс as x
// and с as c), whole or without added words, from 0.5; picons whose names are spelt alike,
// below 0.5. Nothing under 0.35 is offered: most such offers are wrong. Suggestions give
// nothing by themselves.
void NamePass(ParseTables& tables);

}  // namespace picon
