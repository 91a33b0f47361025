#pragma once

// Binds the item codes of the forms this program links to their openers.
void BindMenuForms();
