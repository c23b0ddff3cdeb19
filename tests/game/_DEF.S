; global macros of the test game (none yet)
