; the settings chapter: the script opens the settings screen; the story goes on once it is closed
@BG BG_SKY,0
>
Ý’è‰æ–Ê‚ðŠJ‚«‚Ü‚·B
@CONFIG
>
Ý’è‰æ–Ê‚ð•Â‚¶‚Ü‚µ‚½B
@JMP MENU
