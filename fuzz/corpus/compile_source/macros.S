x
#HERO Taro
#HERO says
yTarozSay
œItem
@BG A,300
@SPR 3,A,-,
@OBJ 1,E1500
@SCROLL a,1,x
