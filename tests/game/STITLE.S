; the title script: going back to the title (window menu or top bar) lands on the chapter menu
@JMP MENU
