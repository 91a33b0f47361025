#pragma once

class Tfm_EditSub;

// The patient of the page (its own, not whichever patient the list shows now) as the document's
// patient, with the patient's stored data groups as the working document and the value list; a
// patient without stored groups starts from the empty groups, never from what the working
// document held before (a typical case, for one).
void LoadPagePatientGroups(Tfm_EditSub &page);
