// "オプション(&O)...": runs the options dialog on the view and the managers.
#pragma once

class CPilvo3DView;

void RunOptionDialog(CPilvo3DView& view);
