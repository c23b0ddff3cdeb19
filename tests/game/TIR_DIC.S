#RULE_DIC
; the dictionary of the test game: six terms, of which the map chapter registers 2 and 5; its
; text window is 380 pixels wide, so lines are at most twenty characters
MAX,6
:002
丘
町を見下ろす小さな丘。
頂上には古い木が一本ある。

風の強い日は、
子どもたちが凧を揚げに来る。
:005
川
町の東を流れる川。
夏の夜には蛍が飛ぶ。
