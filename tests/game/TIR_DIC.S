#RULE_DIC
; the dictionary of the test game: six terms, of which the map chapter registers 2 and 5; its
; text window stands at the right edge of the screen, so lines are at most six characters
MAX,6
:002
‹u
’¬‚ğŒ©‰º‚ë‚·
¬‚³‚È‹uB

•—‚Ì‹­‚¢“ú‚Í
‘ú‚ª—g‚ª‚éB
:005
ì
’¬‚Ì“Œ‚ğ
—¬‚ê‚éìB
